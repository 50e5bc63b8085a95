#pragma once
// The program's folders by folder id and location kind: the program's data
// (languages, skins), the user's data below the XDG folders (logs, autosave,
// recent projects), the caching folder the user chose and the user's media
// folders. Reference-counted; its IFolderManager side is handed to the
// engine.

#include <atomic>
#include <cstdint>
#include <map>

#include <mfc/CString.h>

#include "vexcda/services/IFolderManager.h"

class CPathManager final : public IFolderManager {
public:
    // Location kinds.
    static constexpr int32_t LOCATION_FOLDER = 0;
    static constexpr int32_t LOCATION_DATA_FOLDER = 4;
    static constexpr int32_t LOCATION_LOG_FILE = 11;
    static constexpr int32_t LOCATION_PREVIOUS_LOG_FILE = 12;

    // Folder ids of LOCATION_FOLDER.
    static constexpr int32_t FOLDER_LANGUAGE = 3;
    static constexpr int32_t FOLDER_CACHING = 6;
    static constexpr int32_t FOLDER_AUTOSAVE = 33;
    static constexpr int32_t FOLDER_SELECTED_BASE_SKIN = 36;
    static constexpr int32_t FOLDER_DEFAULT_BASE_SKIN = 37;
    static constexpr int32_t FOLDER_RECENT_PROJECTS = 40;
    static constexpr int32_t FOLDER_LOG = 46;
    // Folder id of LOCATION_DATA_FOLDER.
    static constexpr int32_t FOLDER_SKINS = 7;
    // Module numbers of the log-file kinds.
    static constexpr int32_t MODULE_SLIDESHOW_EDITOR = 3;
    static constexpr int32_t MODULE_MOVIE_EDITOR = 4;

    // The manager of the program in programFolder (with a trailing "/"); it
    // starts with one reference for the creator.
    explicit CPathManager(const CString& programFolder);

    // The folders stored in "General": "CachingFolderPath" and the user's
    // music, movies, pictures and documents folders.
    void ReadFolders();
    // The path of the folder, with a trailing "/" (a file for the log-file
    // kinds); empty when unknown.
    CString GetFolder(int32_t folderId, int32_t locationKind) const;

    // The folder of the program's data: "<prefix>/share/olvera23/" when the
    // program is installed in "<prefix>/bin/", else the program folder.
    CString GetDataFolder() const { return m_dataFolder; }
    // Stores the user's caching folder as "CachingFolderPath" (empty: back
    // to the default); false when it cannot be written.
    bool SetCachingFolder(const CString& path);
    // The stored "CachingFolderPath" as read last (empty when none).
    CString GetStoredCachingFolder() const { return m_storedCachingFolder; }
    // The selected skin's folder below the skins folder ("name/variant/").
    void SetSelectedSkin(const CString& skinFolder) { m_selectedSkin = skinFolder; }
    // The user's media folder stored under the value name, or else the shell
    // folder of csidl; empty when neither exists. Stored folders count only
    // as absolute paths (also the caching folder; else its default applies).
    CString GetUserFolder(const char16_t* valueName, int32_t csidl) const;

    IFolderManager* GetFolderManager() { return this; }

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;
    int32_t getFolder(int32_t folderId, int32_t locationKind, char16_t* buffer, int32_t capacity) override;

private:
    ~CPathManager() = default;

    CString userDataFolder() const;
    CString logFile(int32_t module, bool previous) const;

    std::atomic<int32_t> m_references{1};
    CString m_programFolder;
    CString m_dataFolder;
    CString m_storedCachingFolder;
    CString m_selectedSkin;
    std::map<std::u16string, CString> m_userFolders;  // by value name
};
