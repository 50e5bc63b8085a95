/*
 * Resolves the program's folders and log file paths from three sources: the program folder given
 * at construction, values stored under the General section, and XDG environment variables with
 * fallbacks below $HOME. ReadFolders loads the stored caching and user folder values that
 * GetFolder and GetUserFolder prefer when they are absolute. GetFolder dispatches on the location
 * kind to data folders, per-user folders or log files, and answers an empty string whenever a base
 * cannot be found. The object is reference counted and exposed through IFolderManager, whose
 * getFolder copies a GetFolder result into a caller's buffer.
 */
#include "vexcda/services/CPathManager.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "peru/win32/specialFolderIds.h"
#include "vexcda/services/registryText.h"
#include "vexcda/services/pathFunctions.h"
#include "vexcda/services/textConversion.h"

namespace {

constexpr const char16_t* GENERAL = u"General";
constexpr const char16_t* CACHING_FOLDER_VALUE = u"CachingFolderPath";
constexpr const char16_t* USER_FOLDER_VALUES[] = {u"MyMusicFolderPath", u"MyMoviesFolderPath",
                                                  u"MyPicturesFolderPath", u"MyDocumentsFolderPath"};
// Appended to the XDG data and cache bases, so each user folder lands in a program-specific
// subtree.
constexpr const char16_t* PROGRAM_SUBFOLDER = u"corvane/olvera23/";

// Only a leading slash counts as absolute, so stored relative or empty values are ignored by the
// callers.
bool isAbsolute(const CString& path) { return !path.IsEmpty() && path[0] == u'/'; }

CString withTrailingSlash(const CString& path) {
    // An empty path stays empty rather than becoming "/", so callers can still test IsEmpty on the
    // result.
    if (path.IsEmpty() || path[path.GetLength() - 1] == u'/') return path;
    return path + u'/';
}

bool isFolder(const CString& path) {
    struct stat info {};
    return ::stat(ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below $HOME.
CString xdgFolder(const char* variable, const char16_t* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return withTrailingSlash(FromUtf8(value));
    const char* home = std::getenv("HOME");
    // With neither an absolute variable nor an absolute HOME there is no base, and callers turn
    // this empty result into an empty folder.
    if (!home || home[0] != '/') return CString();
    return withTrailingSlash(FromUtf8(home)) + fallback;
}

// Maps a bin folder to its sibling share folder. For example, "/usr/bin/" is trimmed to
// "/usr/bin", the last slash is at 4, the tail is "bin", and "/usr/share/olvera23/" is used if it
// exists as a folder; any other layout keeps the program folder.
CString dataFolderOf(const CString& programFolder) {
    CString parent = programFolder;
    parent.TrimRight(u"/");
    const int slash = parent.ReverseFind(u'/');
    if (slash < 0 || parent.Mid(slash + 1) != CString(u"bin")) return programFolder;
    const CString shared = parent.Left(slash + 1) + u"share/olvera23/";
    return isFolder(shared) ? shared : programFolder;
}

} // namespace

// m_dataFolder is computed from m_programFolder, so m_programFolder must be declared before it in
// the class for the member initialisers to run in this order.
CPathManager::CPathManager(const CString& programFolder)
    : m_programFolder(withTrailingSlash(programFolder)), m_dataFolder(dataFolderOf(m_programFolder)) {}

// Until this runs, the stored caching folder and the user folder map are empty, so GetFolder and
// GetUserFolder fall back to XDG and special-folder paths.
void CPathManager::ReadFolders() {
    m_storedCachingFolder = ReadSectionText(GENERAL, CACHING_FOLDER_VALUE);
    for (const char16_t* name : USER_FOLDER_VALUES) m_userFolders[name] = ReadSectionText(GENERAL, name);
}

// The cached value changes only after the write succeeds, so memory and storage stay in step when
// the write fails.
bool CPathManager::SetCachingFolder(const CString& path) {
    if (!WriteSectionText(GENERAL, CACHING_FOLDER_VALUE, path)) return false;
    m_storedCachingFolder = path;
    return true;
}

// A stored value that is missing, empty or relative falls back to the special folder identified by
// csidl.
CString CPathManager::GetUserFolder(const char16_t* valueName, int32_t csidl) const {
    const auto stored = m_userFolders.find(valueName);
    if (stored != m_userFolders.end() && isAbsolute(stored->second)) return withTrailingSlash(stored->second);
    return GetSpecialFolderPath(csidl, false);
}

CString CPathManager::userDataFolder() const {
    const CString base = xdgFolder("XDG_DATA_HOME", u".local/share/");
    return base.IsEmpty() ? CString() : base + PROGRAM_SUBFOLDER;
}

// Here folderId carries the module, and only the two editor modules have log names; any other
// module yields an empty path. The previous flag selects the ".old" copy.
CString CPathManager::logFile(int32_t module, bool previous) const {
    const CString folder = GetFolder(FOLDER_LOG, LOCATION_FOLDER);
    if (folder.IsEmpty()) return folder;
    CString name;
    if (module == MODULE_SLIDESHOW_EDITOR) name = u"slideshoweditor.log";
    if (module == MODULE_MOVIE_EDITOR) name = u"movieeditor.log";
    if (name.IsEmpty()) return name;
    return folder + name + (previous ? u".old" : u"");
}

CString CPathManager::GetFolder(int32_t folderId, int32_t locationKind) const {
    if (locationKind == LOCATION_LOG_FILE || locationKind == LOCATION_PREVIOUS_LOG_FILE)
        return logFile(folderId, locationKind == LOCATION_PREVIOUS_LOG_FILE);
    // Only the skins folder exists as a data-folder location; any other id gives an empty string.
    if (locationKind == LOCATION_DATA_FOLDER) return folderId == FOLDER_SKINS ? m_dataFolder + u"skins/" : CString();
    if (locationKind != LOCATION_FOLDER) return CString();
    const CString userData = userDataFolder();
    switch (folderId) {
    case FOLDER_LANGUAGE:
        return m_dataFolder + u"lang/";
    case FOLDER_CACHING: {
        // An absolute caching folder set by the user overrides the XDG cache location.
        if (isAbsolute(m_storedCachingFolder)) return withTrailingSlash(m_storedCachingFolder);
        const CString cache = xdgFolder("XDG_CACHE_HOME", u".cache/");
        return cache.IsEmpty() ? cache : cache + PROGRAM_SUBFOLDER;
    }
    case FOLDER_AUTOSAVE:
        return userData.IsEmpty() ? userData : userData + u"autosave/";
    case FOLDER_SELECTED_BASE_SKIN:
        // With the selected skin "blue/dark", for example, this yields data folder +
        // "skins/blue/dark/baseskin/".
        return m_selectedSkin.IsEmpty() ? CString() : m_dataFolder + u"skins/" + withTrailingSlash(m_selectedSkin) + u"baseskin/";
    case FOLDER_DEFAULT_BASE_SKIN:
        return m_dataFolder + u"skins/default/default/baseskin/";
    case FOLDER_RECENT_PROJECTS:
        return userData.IsEmpty() ? userData : userData + u"recent_projects/";
    case FOLDER_LOG:
        return userData.IsEmpty() ? userData : userData + u"log/";
    default:
        return CString();
    }
}

int32_t CPathManager::AddRef() { return ++m_references; }

// Deletes the object when the last reference goes, so the caller must not touch it after a call
// that returns 0.
int32_t CPathManager::Release() {
    const int32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

// Only vlmx::IInterface::kId is answered; a successful query adds a reference that the caller must
// release.
bool CPathManager::QueryInterface(int32_t id, void** out) {
    if (!out) return false;
    if (id != vlmx::IInterface::kId) {
        *out = nullptr;
        return false;
    }
    AddRef();
    *out = static_cast<IFolderManager*>(this);
    return true;
}

int32_t CPathManager::getFolder(int32_t folderId, int32_t locationKind, char16_t* buffer, int32_t capacity) {
    const CString folder = GetFolder(folderId, locationKind);
    // The capacity must leave room for the terminator: a 10-unit folder needs a capacity of at
    // least 11. An empty folder, a null buffer or a short buffer all give -1.
    if (folder.IsEmpty() || !buffer || capacity <= folder.GetLength()) return -1;
    std::memcpy(buffer, folder.GetString(), (folder.GetLength() + 1) * sizeof(char16_t));
    return folder.GetLength();
}
