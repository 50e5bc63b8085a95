// The icons of shell items: system image-list entries standing for
// freedesktop icon names, the file type's icon for files.

#include "peru/win32/CShellFolder.h"

#include <sys/stat.h>

#include "peru/CException.h"
#include "peru/IFileType.h"
#include "peru/IFileTypesManager.h"
#include "peru/IPathes.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/CSystemImageList.h"
#include "peru/win32/iconURIs.h"
#include "CShellFolderItems.h"
#include "pathText.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

// The fixed entries of the system image list.
constexpr int32_t UNKNOWN_FILE_ICON = 0;
// Indexes of the closed and open folder entries, chosen by the open flag for existing folders.
constexpr int32_t FOLDER_ICON = 3;
constexpr int32_t OPEN_FOLDER_ICON = 4;

// Wraps the image-list index that CSystemImageList gives for the candidate names as a system icon
// URI.
P<IURI> namedIcon(const std::vector<std::string>& names) {
    return makeSystemIconURI(CSystemImageList::getInstance().getIndex(names));
}

P<IURI> specialIcon(ShellSpecialItem kind) {
    switch (kind) {
    case ShellSpecialItem::Computer:
        return namedIcon({"computer"});
    case ShellSpecialItem::Network:
        return namedIcon({"network-workgroup", "network-server"});
    case ShellSpecialItem::Home:
        return namedIcon({"user-home", "folder"});
    case ShellSpecialItem::Trash:
        return namedIcon({"user-trash", "user-trash-full"});
    }
    // Reached only for a kind value outside the four cases.
    return nullptr;
}

P<IURI> volumeIcon(const std::string& mountPath) {
    const std::string type = volumeFileSystemType(mountPath);
    // Any other file-system type, including the empty one of an unknown mount point, gets the
    // hard-disk icon.
    if (type == "iso9660" || type == "udf") return namedIcon({"media-optical", "drive-optical"});
    return namedIcon({"drive-harddisk"});
}

// An exception from the path, type or icon look-up, or a type without an icon, falls back to the
// unknown-file entry.
P<IURI> fileIcon(const std::string& path) {
    try {
        const P<IURI> uri = getGlobalObject<IPathes>()->pathToURI(fromUtf8(path));
        const P<IFileType> type = uri ? getGlobalObject<IFileTypesManager>()->getFileTypeOf(uri) : nullptr;
        if (P<IURI> icon = type ? type->getIconURI() : nullptr) return icon;
    } catch (const CException&) {
        // The type look-up is optional: the generic icon stands in.
    }
    return makeSystemIconURI(UNKNOWN_FILE_ICON);
}

} // namespace

// Decides in order: no items give the desktop icon; one special item gives its own icon; no path,
// or an entry lstat cannot find, gives null; a two-item sequence ending in a volume item gives a
// drive icon; an existing folder gives a folder entry; anything else gets its file type's icon.
// lstat does not follow links, so a dangling link still gets an icon.
P<IURI> getIconOfIDList(const CItemIDList& list, bool open) {
    const std::vector<ShellItemData> items = list.getItems();
    if (items.empty()) return namedIcon({"user-desktop", "desktop"});
    if (items.size() == 1 && isSpecialItem(items[0])) return specialIcon(static_cast<ShellSpecialItem>(items[0][1]));
    const std::optional<std::string> path = itemsPath(items);
    if (!path) return nullptr;
    struct stat info {};
    if (::lstat(path->c_str(), &info) != 0) return nullptr;
    if (items.size() == 2 && isVolumeItem(items[1])) return volumeIcon(*path);
    if (isExistingFolder(*path)) return makeSystemIconURI(open ? OPEN_FOLDER_ICON : FOLDER_ICON);
    return fileIcon(*path);
}

} // namespace peru::win32
