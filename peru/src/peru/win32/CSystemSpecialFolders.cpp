// The special folders of the system object: the XDG folders of the user and
// the fixed folders of this machine, as "file" URIs when they have a path and
// as "shellid" URIs of our shell namespace when they have none.

#include "peru/win32/CSystem.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "peru/CURI.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/specialFolderIds.h"
#include "peru/win32/win32Errors.h"
#include "specialFolderLocations.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

struct FolderKind {
    int32_t kind;
    int32_t userFolder;
    int32_t userShellFolder;
};

// Kind 8 is the one whose shell folder is asked as a path.
constexpr FolderKind FOLDER_KINDS[] = {
    {1, CSIDL_MYMUSIC, CSIDL_MYMUSIC},
    {2, CSIDL_MYVIDEO, CSIDL_MYVIDEO},
    {3, CSIDL_MYPICTURES, CSIDL_MYPICTURES},
    {5, CSIDL_STARTUP, CSIDL_STARTUP},
    {6, CSIDL_COMMON_PICTURES, CSIDL_COMMON_PICTURES},
    {7, CSIDL_COMMON_VIDEO, CSIDL_COMMON_VIDEO},
    {8, CSIDL_COMMON_MUSIC, CSIDL_COMMON_MUSIC},
    {9, CSIDL_PROFILE, CSIDL_PROFILE},
    {10, CSIDL_NETWORK, CSIDL_PERSONAL},
    {11, CSIDL_DRIVES, CSIDL_PERSONAL},
};

FolderKind folderKind(int32_t kind) {
    for (const FolderKind& entry : FOLDER_KINDS) {
        if (entry.kind == kind) return entry;
    }
    return {kind, CSIDL_PERSONAL, CSIDL_PERSONAL};
}

bool hasOwnFolder(int32_t kind) { return kind != 0 && kind != 4; }

P<IURI> uriOfText(const std::string& text) {
    return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str()));
}

String withFinalSeparator(const String& path) {
    if (path->endsWith(String("/")) || path->endsWith(String("\\"))) return path;
    return path + "/";
}

// The shell item URI of a special folder; null when it has no location.
P<IURI> shellItemURI(int32_t csidl) {
    const auto items = specialFolderLocation(csidl);
    if (!items) return nullptr;
    return uriOfText(shellURIText(*items, true));
}

} // namespace

P<IURI> CSystem::getSpecialFolderURI(int32_t csidl) {
    const auto items = specialFolderLocation(csidl);
    if (!items) return nullptr;
    const std::optional<std::string> path = shellItemsPath(*items);
    if (!path) return uriOfText(shellURIText(*items, true));
    if (path->empty()) return nullptr;
    return pathToURI(withFinalSeparator(stringFromUTF8(path->c_str())));
}

P<IURI> CSystem::getLocalAppDataFolder() {
    // The known folder and the CSIDL name one place here: $XDG_DATA_HOME.
    const std::string folder = xdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (!folder.empty()) return pathToURI(withFinalSeparator(stringFromUTF8(folder.c_str())));
    return getSpecialFolderURI(CSIDL_LOCAL_APPDATA);
}

P<IURI> CSystem::getDesktopFolder() { return getSpecialFolderURI(CSIDL_DESKTOPDIRECTORY); }

P<IURI> CSystem::getCurrentFolder() {
    char* folder = getcwd(nullptr, 0);
    if (!folder) throwErrnoError(errno, String(null));
    const String path = stringFromUTF8(folder);
    std::free(folder);
    return pathToURI(withFinalSeparator(path));
}

P<IURI> CSystem::getUserFolder(int32_t kind) {
    P<IURI> folder = getSpecialFolderURI(folderKind(kind).userFolder);
    if (!folder && hasOwnFolder(kind)) folder = getSpecialFolderURI(CSIDL_PERSONAL);
    return folder;
}

P<IURI> CSystem::getUserShellFolder(int32_t kind) {
    const FolderKind entry = folderKind(kind);
    P<IURI> folder = entry.kind == 8 ? getSpecialFolderURI(entry.userShellFolder) : shellItemURI(entry.userShellFolder);
    if (!folder && hasOwnFolder(kind)) folder = shellItemURI(CSIDL_PERSONAL);
    return folder;
}

// The system's own files stand where the Windows folder would.
P<IURI> CSystem::getWindowsFolder() { return pathToURI(String("/usr/")); }

P<IURI> CSystem::getTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    String path = stringFromUTF8(folder && *folder ? folder : "/tmp");
    if (!path->isEmpty() && !path->endsWith(String("/")) && !path->endsWith(String("\\"))) path = path + "/";
    return pathToURI(path);
}

} // namespace peru::win32
