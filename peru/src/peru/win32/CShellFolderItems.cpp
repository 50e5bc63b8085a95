/*
 * Reads item sequences as byte strings whose first byte is a tag: a special item carries one kind
 * byte, a volume item a mount path, and a folder or file item an entry name. Paths come from
 * shellItemsPath, trimmed of final slashes, and volumes come from the mount table, which is read
 * anew on each call. Names and kinds in words come from localized texts and the file-type manager.
 */
#include "CShellFolderItems.h"

#include <sys/stat.h>

#include "peru/CException.h"
#include "peru/IFileType.h"
#include "peru/IFileTypesManager.h"
#include "peru/IPathes.h"
#include "peru/getGlobalObject.h"
#include "mountTable.h"
#include "pathText.h"
#include "systemFileTexts.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

// An empty item yields 0 instead of reading its first byte.
uint8_t tagOf(const ShellItemData& item) { return item.empty() ? 0 : static_cast<uint8_t>(item[0]); }

bool isNameItem(const ShellItemData& item) {
    // A name item needs at least one byte after its tag.
    return item.size() > 1 && (tagOf(item) == FOLDER_ITEM || tagOf(item) == FILE_ITEM);
}

String specialName(ShellSpecialItem kind) {
    switch (kind) {
    case ShellSpecialItem::Computer:
        return localizedText("peru.CShellFolder.Computer", "Computer", {});
    case ShellSpecialItem::Network:
        return localizedText("peru.CShellFolder.Network", "Network", {});
    case ShellSpecialItem::Home:
        return localizedText("peru.CShellFolder.Home", "Home", {});
    case ShellSpecialItem::Trash:
        return localizedText("peru.CShellFolder.Trash", "Trash", {});
    }
    return String(null);
}

// Fixed English names for parsing, not localized like specialName.
const char* specialParsingName(ShellSpecialItem kind) {
    switch (kind) {
    case ShellSpecialItem::Computer:
        return "Computer";
    case ShellSpecialItem::Network:
        return "Network";
    case ShellSpecialItem::Home:
        return "Home";
    case ShellSpecialItem::Trash:
        return "Trash";
    }
    return "";
}

} // namespace

bool isSpecialItem(const ShellItemData& item) {
    // The kind byte must lie in 1..4, which the casts to ShellSpecialItem in this file rely on.
    return item.size() == 2 && tagOf(item) == SPECIAL_ITEM && item[1] >= 1 && item[1] <= 4;
}

bool isVolumeItem(const ShellItemData& item) { return item.size() > 1 && tagOf(item) == VOLUME_ITEM; }

bool isSpecialItems(const std::vector<ShellItemData>& items, ShellSpecialItem kind) {
    return items.size() == 1 && isSpecialItem(items[0]) && static_cast<ShellSpecialItem>(items[0][1]) == kind;
}

// Volume payloads must be absolute and free of NUL bytes. Names must not be "." or ".." and may
// hold neither "/" nor NUL, so one name item stands for exactly one directory entry.
bool isWellFormedItem(const ShellItemData& item) {
    if (isSpecialItem(item)) return true;
    if (isVolumeItem(item)) return item[1] == '/' && item.find('\0') == std::string::npos;
    if (!isNameItem(item)) return false;
    const std::string name = item.substr(1);
    return name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isBindableFolder(const std::vector<ShellItemData>& items) {
    if (items.empty() || isSpecialItems(items, ShellSpecialItem::Computer) ||
        isSpecialItems(items, ShellSpecialItem::Network)) {
        return true;
    }
    // A sequence ending in a file item never binds, even when its path exists.
    if (tagOf(items.back()) == FILE_ITEM) return false;
    return itemsPath(items).has_value();
}

// Trailing slashes are removed but a lone "/" stays, so "/home/u//" gives "/home/u"; an empty path
// counts as none.
std::optional<std::string> itemsPath(const std::vector<ShellItemData>& items) {
    std::optional<std::string> path = shellItemsPath(items);
    if (!path) return std::nullopt;
    while (path->size() > 1 && path->back() == '/') path->pop_back();
    if (path->empty()) return std::nullopt;
    return path;
}

std::string lastName(const std::vector<ShellItemData>& items) {
    if (items.empty() || !isNameItem(items.back())) return std::string();
    return items.back().substr(1);
}

std::vector<std::string> volumeMountPaths() {
    std::vector<std::string> paths{"/"};
    for (const MountEntry& mount : readMountTable()) {
        if (mount.mountPoint.empty() || mount.mountPoint[0] != '/') continue;
        const std::string path = normalizedPath(mount.mountPoint);
        bool known = false;
        // A linear scan keeps each normalized mount point once, in the table's order.
        for (const std::string& existing : paths) known = known || existing == path;
        if (!known) paths.push_back(path);
    }
    return paths;
}

std::string volumeFileSystemType(const std::string& mountPath) {
    std::string type;
    // The last matching table entry wins, so for stacked mounts the type of the one listed last is
    // returned.
    for (const MountEntry& mount : readMountTable()) {
        if (!mount.mountPoint.empty() && mount.mountPoint[0] == '/' && normalizedPath(mount.mountPoint) == mountPath) {
            type = mount.fileSystemType;
        }
    }
    return type;
}

String displayNameOf(const std::vector<ShellItemData>& items) {
    if (items.empty()) return localizedText("peru.CShellFolder.Desktop", "Desktop", {});
    const ShellItemData& item = items.back();
    if (isSpecialItem(item)) return specialName(static_cast<ShellSpecialItem>(item[1]));
    // For a volume item this is its mount path.
    return fromUtf8(item.substr(1));
}

std::string parsingNameOf(const ShellItemData& item) {
    if (isSpecialItem(item)) return specialParsingName(static_cast<ShellSpecialItem>(item[1]));
    // For a volume item this is its mount path; for a name item it is the entry name.
    return item.substr(1);
}

// Tries in order: the desktop or a lone special item is a "System Folder"; a sequence without a
// path, or whose entry lstat cannot find, has no type; a two-item sequence ending in a volume is a
// "Volume"; otherwise the file type's description is used, and failing that "Folder" for folders.
String typeNameOf(const std::vector<ShellItemData>& items) {
    if (items.empty() || (items.size() == 1 && isSpecialItem(items[0]))) {
        return localizedText("peru.CShellFolder.SystemFolder", "System Folder", {});
    }
    const std::optional<std::string> path = itemsPath(items);
    if (!path) return String(null);
    if (items.size() == 2 && isVolumeItem(items[1])) {
        return localizedText("peru.CShellFolder.Volume", "Volume", {});
    }
    struct stat info {};
    if (::lstat(path->c_str(), &info) != 0) return String(null);
    const bool folder = isExistingFolder(*path);
    // Folders get a final "/" (the root already has one) so the type manager sees a folder URI.
    const P<IURI> uri = getGlobalObject<IPathes>()->pathToURI(fromUtf8(folder && *path != "/" ? *path + "/" : *path));
    const P<IFileType> type = uri ? getGlobalObject<IFileTypesManager>()->getFileTypeOf(uri) : nullptr;
    if (type) return type->getDescription();
    if (folder) return localizedText("peru.CShellFolder.Folder", "Folder", {});
    return String(null);
}

} // namespace peru::win32
