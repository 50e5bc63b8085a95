/*
 * Maps a CSIDL value to the sequence of shell items that stands for its folder, after masking off
 * the flag bits. User folders come from the XDG user-dirs file. Base folders come from the XDG
 * variables or their home-relative defaults. A few system folders use fixed paths, and the
 * computer, network and trash use special shell items. Each path goes through folderItems, which
 * turns an absent or empty path into nullopt so the callers' fallbacks apply.
 */
#include "specialFolderLocations.h"

#include <string>

#include "peru/win32/specialFolderIds.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

std::optional<std::vector<ShellItemData>> folderItems(const std::optional<std::string>& path) {
    // An unset path, or the "" that homeFolder gives when it finds no home, yields nullopt rather
    // than items.
    if (!path || path->empty()) return std::nullopt;
    return shellItemsOfPath(*path, true);
}

std::optional<std::string> baseFolder(const char* variable, const char* homeRelativeDefault,
                                      const char* below = nullptr) {
    const std::string folder = xdgBaseFolder(variable, homeRelativeDefault);
    if (folder.empty()) return std::nullopt;
    // With below, the subfolder is appended and the joined path normalised; for example
    // "/home/u/.config" with "autostart" gives "/home/u/.config/autostart".
    return below ? normalizedPath(folder + "/" + below) : folder;
}

std::optional<std::string> existingFolder(const std::optional<std::string>& path) {
    if (!path || !isExistingFolder(*path)) return std::nullopt;
    return path;
}

std::vector<ShellItemData> special(ShellSpecialItem kind) { return {specialShellItem(kind)}; }

} // namespace

std::optional<std::vector<ShellItemData>> specialFolderLocation(int32_t csidl) {
    // Flag bits are stripped so that the bare folder id selects the case.
    switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP:
        // The desktop is the namespace root, so its sequence is empty but present, unlike the
        // nullopt of an unknown folder.
        return std::vector<ShellItemData>{};
    case CSIDL_PERSONAL: {
        // XDG's own fallback to the home folder comes only here, at the end
        // of every other folder's fallback chain.
        const std::optional<std::string> documents = userDirFolder("XDG_DOCUMENTS_DIR");
        // Documents falls back to the home folder when its user-dirs entry is unset, switched off
        // or missing.
        return folderItems(documents ? documents : std::optional<std::string>(homeFolder()));
    }
    case CSIDL_MYMUSIC:
        return folderItems(userDirFolder("XDG_MUSIC_DIR"));
    case CSIDL_MYVIDEO:
        return folderItems(userDirFolder("XDG_VIDEOS_DIR"));
    case CSIDL_MYPICTURES:
        return folderItems(userDirFolder("XDG_PICTURES_DIR"));
    case CSIDL_TEMPLATES:
        return folderItems(userDirFolder("XDG_TEMPLATES_DIR"));
    case CSIDL_DESKTOPDIRECTORY:
        return folderItems(desktopFolder());
    case CSIDL_COMMON_DOCUMENTS:
    case CSIDL_COMMON_MUSIC:
    case CSIDL_COMMON_PICTURES:
    case CSIDL_COMMON_VIDEO:
        // The four common folders all share the public share folder.
        return folderItems(userDirFolder("XDG_PUBLICSHARE_DIR"));
    case CSIDL_PROFILE:
        return folderItems(homeFolder());
    case CSIDL_STARTUP:
        // Autostart is reported only when the folder already exists; the other base folders are
        // returned whether or not they exist.
        return folderItems(existingFolder(baseFolder("XDG_CONFIG_HOME", ".config", "autostart")));
    case CSIDL_LOCAL_APPDATA:
        return folderItems(baseFolder("XDG_DATA_HOME", ".local/share"));
    case CSIDL_APPDATA:
        return folderItems(baseFolder("XDG_CONFIG_HOME", ".config"));
    case CSIDL_INTERNET_CACHE:
        return folderItems(baseFolder("XDG_CACHE_HOME", ".cache"));
    case CSIDL_CDBURN_AREA:
        return folderItems(baseFolder("XDG_CACHE_HOME", ".cache", "corvane/burn"));
    case CSIDL_WINDOWS:
        return folderItems(std::string("/usr"));
    case CSIDL_SYSTEM:
        return folderItems(std::string("/usr/lib"));
    case CSIDL_COMMON_APPDATA:
        return folderItems(std::string("/var/lib"));
    case CSIDL_DRIVES:
        return special(ShellSpecialItem::Computer);
    case CSIDL_NETWORK:
        return special(ShellSpecialItem::Network);
    case CSIDL_BITBUCKET:
        return special(ShellSpecialItem::Trash);
    default:
        return std::nullopt;
    }
}

} // namespace peru::win32
