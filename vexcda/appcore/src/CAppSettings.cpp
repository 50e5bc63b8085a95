/*
 * Reads and writes the program's settings as values in the current user's registry, under the
 * product key given at construction and one subkey per section. Every read and write opens the
 * product key and the section key again and closes both before returning, so no handle lives
 * between calls. Typed wrappers add defaults, ranges and feature gates from ISettingsState, and
 * the project variants put the current project type's key in front of the section so each project
 * type keeps its own values.
 */
#include "vexcda/appcore/CAppSettings.h"

#include <algorithm>
#include <vector>

#include "vexcda/appcore/ISettingsState.h"
#include "vexcda/services/registryText.h"

namespace {

constexpr REGSAM READ_WRITE = KEY_READ | KEY_WRITE;
constexpr const char16_t* GENERAL = u"General";
constexpr const char16_t* WRITE_OPTIONS = u"WriteOptions";
// Older readers spell the section so; registry names match without case.
constexpr const char16_t* WRITE_OPTIONS_AS_READ = u"Writeoptions";

constexpr int FEATURE_SOUND_AFTER_BURN = 11;
constexpr int FEATURE_SHUT_DOWN_AFTER_BURN = 12;
constexpr int FEATURE_SKIN_NOTIFICATION = 27;
constexpr int FEATURE_SKINS_A = 30;
constexpr int FEATURE_SKINS_B = 31;
constexpr int FEATURE_SKINS_C = 33;
constexpr int FEATURE_AUTOSAVE = 34;
constexpr int FEATURE_OLD_DVD_MODULE = 35;
constexpr int FEATURE_CACHE_REMOVABLE_FILES = 88;

// Bounds the value to [low, high]: clamp(45, 1, 30) gives 30 and clamp(0, 1, 30) gives 1. It
// expects low <= high.
int clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

} // namespace

CAppSettings::CAppSettings(const CString& productKey, const ISettingsState& state)
    : m_productKey(productKey), m_state(state) {}

// RegCreateKeyExW creates any key on the path that is missing, so even a read can leave an empty
// product or section key behind. The product key is closed before returning; the caller owns the
// section key and must close it. The result is null when either step fails.
HKEY CAppSettings::openProfileSectionKey(LPCWSTR section) const {
    HKEY product = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_productKey, 0, nullptr, 0, READ_WRITE, nullptr, &product, nullptr) !=
            ERROR_SUCCESS ||
        !product)
        return nullptr;
    HKEY sectionKey = nullptr;
    if (RegCreateKeyExW(product, section, 0, nullptr, 0, READ_WRITE, nullptr, &sectionKey, nullptr) != ERROR_SUCCESS)
        sectionKey = nullptr;
    RegCloseKey(product);
    return sectionKey;
}

// The value's bytes when it has the wanted type and exactly the wanted size.
bool CAppSettings::queryValue(LPCWSTR section, LPCWSTR entry, DWORD wantedType, void* data, DWORD size) const {
    HKEY key = openProfileSectionKey(section);
    if (!key) return false;
    DWORD type = 0;
    DWORD stored = size;
    const LSTATUS status = RegQueryValueExW(key, entry, nullptr, &type, static_cast<BYTE*>(data), &stored);
    RegCloseKey(key);
    // type and stored are tested only after the status check, because a failed query may leave
    // them unset.
    return status == ERROR_SUCCESS && type == wantedType && stored == size;
}

bool CAppSettings::setValue(LPCWSTR section, LPCWSTR entry, DWORD type, const void* data, DWORD size) const {
    HKEY key = openProfileSectionKey(section);
    if (!key) return false;
    const LSTATUS status = RegSetValueExW(key, entry, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// The signed DWORD goes out as UINT. The int callers below cast it back, so a stored or default -1
// comes back as -1.
UINT CAppSettings::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) const {
    int32_t value = 0;
    if (!queryValue(section, entry, REG_DWORD, &value, sizeof value)) return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(value);
}

LONGLONG CAppSettings::GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) const {
    int64_t value = 0;
    if (!queryValue(section, entry, REG_QWORD, &value, sizeof value)) return defaultValue;
    return value;
}

CString CAppSettings::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const {
    HKEY key = openProfileSectionKey(section);
    if (!key) return CString(defaultValue);
    CString text;
    // The lookup and its rules for empty or odd values belong to QueryRegistryText. Any failure
    // there, or in opening the key, yields the default.
    const bool found = QueryRegistryText(key, entry, text);
    RegCloseKey(key);
    return found ? text : CString(defaultValue);
}

// The first query only learns the size, and the second reads into a buffer of that size. On
// success the caller owns *data and must free it with delete[]. On any failure *data is null and
// *bytes is 0.
BOOL CAppSettings::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) const {
    if (!data || !bytes) return FALSE;
    *data = nullptr;
    *bytes = 0;
    HKEY key = openProfileSectionKey(section);
    if (!key) return FALSE;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    *bytes = size;
    BYTE* buffer = nullptr;
    if (status == ERROR_SUCCESS) {
        // Allocates at least one byte, so a value of zero length still hands a non-null buffer to
        // the caller.
        buffer = new BYTE[size ? size : 1];
        DWORD read = size;
        status = RegQueryValueExW(key, entry, nullptr, &type, buffer, &read);
        // A value that shrank between the two queries counts as a failure and is not returned
        // short.
        if (status == ERROR_SUCCESS && read != size) status = ERROR_MORE_DATA;
    }
    RegCloseKey(key);
    if (status == ERROR_SUCCESS) {
        *data = buffer;
        return TRUE;
    }
    delete[] buffer;
    *bytes = 0;
    return FALSE;
}

BOOL CAppSettings::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const {
    const int32_t stored = value;
    return setValue(section, entry, REG_DWORD, &stored, sizeof stored);
}

BOOL CAppSettings::WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) const {
    const int64_t stored = value;
    return setValue(section, entry, REG_QWORD, &stored, sizeof stored);
}

BOOL CAppSettings::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const {
    const CString text(value);
    // The byte count includes the terminating null: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    return setValue(section, entry, REG_SZ, text.GetString(),
                    static_cast<DWORD>((text.GetLength() + 1) * sizeof(char16_t)));
}

BOOL CAppSettings::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) const {
    // A null pointer is accepted only with zero bytes, which writes an empty binary value.
    if (!data && bytes) return FALSE;
    return setValue(section, entry, REG_BINARY, data, bytes);
}

// With the key "Unknown Project" and the section "WriteOptions" the result is "Unknown
// Project\WriteOptions", a subkey below that project type's key.
CString CAppSettings::ProjectSection(LPCWSTR section) const {
    return m_state.GetCurrentProjectTypeKey() + u"\\" + section;
}

int CAppSettings::GetProjectProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const {
    return static_cast<int>(GetProfileIntW(ProjectSection(section), entry, defaultValue));
}

CString CAppSettings::GetProjectProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const {
    return GetProfileStringW(ProjectSection(section), entry, defaultValue);
}

LONGLONG CAppSettings::GetProjectProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) const {
    return GetProfileInt64(ProjectSection(section), entry, defaultValue);
}

void CAppSettings::WriteProjectProfileInt(LPCWSTR section, LPCWSTR entry, int value) const {
    WriteProfileInt(ProjectSection(section), entry, value);
}

void CAppSettings::WriteProjectProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const {
    WriteProfileStringW(ProjectSection(section), entry, value);
}

void CAppSettings::WriteProjectProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) const {
    WriteProfileInt64(ProjectSection(section), entry, value);
}

// Only a stored value of exactly 1 allows ejecting, and a missing value counts as 1. After that, a
// forced eject or a job that writes an image file always ejects. Otherwise the disc stays in when
// shutting down after the burn is on.
bool CAppSettings::ShouldEjectDisc(bool force) const {
    if (static_cast<int>(GetProfileIntW(WRITE_OPTIONS_AS_READ, u"EjectCD", 1)) != 1) return false;
    return force || m_state.IsWritingToImageFile() || !GetShutDownAfterBurn();
}

void CAppSettings::SetEjectDisc(bool eject) const { WriteProfileInt(WRITE_OPTIONS, u"EjectCD", eject ? 1 : 0); }

void CAppSettings::SetNotifyAfterShutdown(bool notify) const {
    WriteProfileInt(WRITE_OPTIONS, u"NotifyAfterShutdown", notify ? 1 : 0);
}

void CAppSettings::SetOnTheFly(bool onTheFly) const {
    WriteProjectProfileInt(WRITE_OPTIONS, u"OnTheFly", onTheFly ? 1 : 0);
}

void CAppSettings::SetVerifySetting(bool verify) const {
    WriteProjectProfileInt(WRITE_OPTIONS, u"Verify", verify ? 1 : 0);
}

bool CAppSettings::IsAutoSaveEnabled() const {
    // Auto-save needs the feature, the enabled flag and an interval above zero. A stored interval
    // of 0 or less turns auto-save off here, although GetAutoSaveInterval would report it as 1.
    if (!m_state.HasFeature(FEATURE_AUTOSAVE)) return false;
    return GetProfileIntW(GENERAL, u"AutoSaveEnabled", 0) != 0 &&
           static_cast<int>(GetProfileIntW(GENERAL, u"AutoSaveIntervall", 10)) > 0;
}

int CAppSettings::GetAutoSaveInterval() const {
    return clamp(static_cast<int>(GetProfileIntW(GENERAL, u"AutoSaveIntervall", 10)), 1, 30);
}

void CAppSettings::SetAutoSave(bool enabled, int minutes) const {
    if (!m_state.HasFeature(FEATURE_AUTOSAVE)) return;
    WriteProfileInt(GENERAL, u"AutoSaveEnabled", enabled ? 1 : 0);
    // The interval is stored already bounded to 1..30 minutes, so 0 is written as 1.
    WriteProfileInt(GENERAL, u"AutoSaveIntervall", clamp(minutes, 1, 30));
}

bool CAppSettings::GetCacheRemovableFiles() const {
    if (!m_state.HasFeature(FEATURE_CACHE_REMOVABLE_FILES)) return false;
    return GetProfileIntW(GENERAL, u"CacheRemovableFiles", 1) != 0;
}

void CAppSettings::SetCacheRemovableFiles(bool cache) const {
    if (!m_state.HasFeature(FEATURE_CACHE_REMOVABLE_FILES)) return;
    WriteProfileInt(GENERAL, u"CacheRemovableFiles", cache ? 1 : 0);
}

int CAppSettings::GetOpenFileDialogVersion() const {
    const int version = static_cast<int>(GetProfileIntW(GENERAL, u"OpenFileDialogVersion", 2));
    // Any stored value outside 0..2 reads as 2: a stored 5 or -1 both give 2.
    return version < 0 || version > 2 ? 2 : version;
}

void CAppSettings::SetOpenFileDialogVersion(int version) const {
    WriteProfileInt(GENERAL, u"OpenFileDialogVersion", version);
}

int CAppSettings::GetAnimationFrameRateOverride() const {
    // The result stays within -1..25; the default is -1, a stored 40 gives 25 and a stored -7
    // gives -1.
    return clamp(static_cast<int>(GetProfileIntW(GENERAL, u"OverrideAnimationFrameRate", -1)), -1, 25);
}

int CAppSettings::GetLaserProgressFrameRateOverride() const {
    return clamp(static_cast<int>(GetProfileIntW(GENERAL, u"OverrideLaserProgressFrameRate", -1)), -1, 25);
}

bool CAppSettings::GetHardwareEncodersEnabled() const {
    return GetProfileIntW(GENERAL, u"EnableHWEncodersIntelMedia", 1) != 0;
}

void CAppSettings::WriteHardwareEncodersEnabled(bool enabled) const {
    WriteProfileInt(GENERAL, u"EnableHWEncodersIntelMedia", enabled ? 1 : 0);
}

bool CAppSettings::hasSkinNotification() const {
    // Any one of the three skin features is enough, but the notification feature is needed as
    // well.
    const bool skins = m_state.HasFeature(FEATURE_SKINS_B) || m_state.HasFeature(FEATURE_SKINS_A) ||
                       m_state.HasFeature(FEATURE_SKINS_C);
    return skins && m_state.HasFeature(FEATURE_SKIN_NOTIFICATION);
}

bool CAppSettings::GetNewSkinNotification() const {
    if (!hasSkinNotification()) return false;
    return GetProfileIntW(GENERAL, u"NewSkinNotification", 1) != 0;
}

void CAppSettings::SetNewSkinNotification(bool notify) const {
    if (!hasSkinNotification()) return;
    WriteProfileInt(GENERAL, u"NewSkinNotification", notify ? 1 : 0);
}

bool CAppSettings::GetUseOldDvdModule() const {
    // Without the feature the old module is always reported as in use, whatever is stored, and the
    // setter below writes nothing.
    if (!m_state.HasFeature(FEATURE_OLD_DVD_MODULE)) return true;
    return GetProfileIntW(GENERAL, u"UseOldDVDModule", 0) != 0;
}

void CAppSettings::SetUseOldDvdModule(bool useOld) const {
    if (!m_state.HasFeature(FEATURE_OLD_DVD_MODULE)) return;
    WriteProfileInt(GENERAL, u"UseOldDVDModule", useOld ? 1 : 0);
}

void CAppSettings::WriteShowMainMenuDescription(bool show) const {
    WriteProfileInt(GENERAL, u"ShowMainMenuDescription", show ? 1 : 0);
}

bool CAppSettings::ReadShowMainMenuDescription() const {
    return GetProfileIntW(GENERAL, u"ShowMainMenuDescription", 1) != 0;
}

void CAppSettings::WriteShowMainMenuFavorites(bool show) const {
    WriteProfileInt(GENERAL, u"ShowMainMenuFavorites", show ? 1 : 0);
}

bool CAppSettings::ReadShowMainMenuFavorites() const {
    return GetProfileIntW(GENERAL, u"ShowMainMenuFavorites", 1) != 0;
}

bool CAppSettings::GetShutDownAfterBurn() const {
    if (!m_state.HasFeature(FEATURE_SHUT_DOWN_AFTER_BURN)) return false;
    return GetProfileIntW(GENERAL, u"ShutDownAfterBurn", 0) != 0;
}

void CAppSettings::SetShutDownAfterBurn(bool shutDown) const {
    // The value is written even without the feature, but GetShutDownAfterBurn still reports false
    // in that case.
    WriteProfileInt(GENERAL, u"ShutDownAfterBurn", shutDown ? 1 : 0);
}

// Without the feature or an audio device the path is cleared and the result is false. Otherwise
// the path is read even when playing is off, so a dialog can show the stored file.
bool CAppSettings::GetSoundAfterBurn(CString& path) const {
    if (!m_state.HasFeature(FEATURE_SOUND_AFTER_BURN) || !m_state.HasAudioDevice()) {
        path.Empty();
        return false;
    }
    path = GetProfileStringW(GENERAL, u"SoundAfterBurn", u"");
    return GetProfileIntW(GENERAL, u"PlaySoundAfterBurn", 0) != 0;
}

void CAppSettings::SetSoundAfterBurn(bool play, LPCWSTR path) const {
    WriteProfileInt(GENERAL, u"PlaySoundAfterBurn", play ? 1 : 0);
    WriteProfileStringW(GENERAL, u"SoundAfterBurn", path);
}

bool CAppSettings::GetBurnSimulation() const { return GetProfileIntW(GENERAL, u"BurnSimulation", 0) != 0; }

void CAppSettings::SetBurnSimulation(bool simulate) const {
    WriteProfileInt(GENERAL, u"BurnSimulation", simulate ? 1 : 0);
}
