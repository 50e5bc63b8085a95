#pragma once
// The program's settings in the registry: one key per section below the
// product key of the current user, project sections below a key named after
// the current project type, and the getters and setters of the options the
// application object keeps. Each call opens and closes its own keys; a read
// creates a missing section key. A stored value of another type or size, or
// out of its range, gives the default or the clamped value.

#include <cstdint>

#include <mfc/CString.h>
#include <registry/registry.h>

class ISettingsState;

class CAppSettings {
public:
    // productKey below HKEY_CURRENT_USER, taken as it stands.
    CAppSettings(const CString& productKey, const ISettingsState& state);

    // Creates or opens the section key below the product key (the caller
    // closes it); null when either cannot be opened.
    HKEY openProfileSectionKey(LPCWSTR section) const;

    UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) const;
    LONGLONG GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) const;
    CString GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const;
    // A new buffer (array delete) and its size; false with a null buffer.
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) const;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const;
    BOOL WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) const;
    BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const;
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) const;

    // The same below the current project type's key.
    int GetProjectProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const;
    CString GetProjectProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const;
    LONGLONG GetProjectProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) const;
    void WriteProjectProfileInt(LPCWSTR section, LPCWSTR entry, int value) const;
    void WriteProjectProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const;
    void WriteProjectProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) const;
    // "<project type key>\<section>".
    CString ProjectSection(LPCWSTR section) const;

    bool ShouldEjectDisc(bool force) const;
    void SetEjectDisc(bool eject) const;
    void SetNotifyAfterShutdown(bool notify) const;
    void SetOnTheFly(bool onTheFly) const;
    // The stored project setting only; the engine's verify option is the
    // application object's.
    void SetVerifySetting(bool verify) const;
    bool IsAutoSaveEnabled() const;
    int GetAutoSaveInterval() const;
    void SetAutoSave(bool enabled, int minutes) const;
    bool GetCacheRemovableFiles() const;
    void SetCacheRemovableFiles(bool cache) const;
    int GetOpenFileDialogVersion() const;
    void SetOpenFileDialogVersion(int version) const;
    int GetAnimationFrameRateOverride() const;
    int GetLaserProgressFrameRateOverride() const;
    bool GetHardwareEncodersEnabled() const;
    void WriteHardwareEncodersEnabled(bool enabled) const;
    bool GetNewSkinNotification() const;
    void SetNewSkinNotification(bool notify) const;
    bool GetUseOldDvdModule() const;
    void SetUseOldDvdModule(bool useOld) const;
    void WriteShowMainMenuDescription(bool show) const;
    bool ReadShowMainMenuDescription() const;
    void WriteShowMainMenuFavorites(bool show) const;
    bool ReadShowMainMenuFavorites() const;

    // The settings of the global options the burn pages use.
    bool GetShutDownAfterBurn() const;
    void SetShutDownAfterBurn(bool shutDown) const;
    bool GetSoundAfterBurn(CString& path) const;
    void SetSoundAfterBurn(bool play, LPCWSTR path) const;
    bool GetBurnSimulation() const;
    void SetBurnSimulation(bool simulate) const;

private:
    bool queryValue(LPCWSTR section, LPCWSTR entry, DWORD wantedType, void* data, DWORD size) const;
    bool hasSkinNotification() const;
    bool setValue(LPCWSTR section, LPCWSTR entry, DWORD type, const void* data, DWORD size) const;

    CString m_productKey;
    const ISettingsState& m_state;
};
