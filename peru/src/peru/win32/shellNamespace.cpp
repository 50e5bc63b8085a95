/*
 * Encodes shell locations as item ID lists: a run of items, each a two-byte size that counts
 * itself followed by its bytes, ended by a zero size. Every item begins with a tag byte marking a
 * special location, a volume with its mount path, or a folder or file name. shellItemsOfPath
 * builds items from an absolute path, rooting it at the desktop folder or at the Computer item and
 * its volume. shellItemsPath maps items back to a path, and shellURIText prints them as a hex
 * "shellid:" URI.
 */
#include "peru/win32/shellNamespace.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "mountTable.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

constexpr size_t SIZE_FIELD = sizeof(WORD);
// An item's size includes its two-byte field and must fit a WORD, so its data may be at most 65533
// bytes.
constexpr size_t MAX_ITEM_DATA = 0xFFFF - SIZE_FIELD;

WORD readSize(const unsigned char* bytes) {
    WORD size;
    // memcpy reads the size at any alignment; an item of odd length leaves the next size field
    // unaligned.
    std::memcpy(&size, bytes, sizeof size);
    return size;
}

ShellItemData taggedItem(uint8_t tag, const std::string& text) {
    // One tag byte followed by the text bytes, with no terminator.
    return ShellItemData(1, static_cast<char>(tag)) + text;
}

bool isValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isNameItem(const ShellItemData& item) {
    // A name item needs its tag and at least one name byte.
    return item.size() > 1 && (static_cast<uint8_t>(item[0]) == FOLDER_ITEM ||
                               static_cast<uint8_t>(item[0]) == FILE_ITEM);
}

std::string joined(const std::string& folder, const std::string& name) {
    // Avoids a doubled slash when the folder is the root.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder below which the remaining items are names, and the index of the
// first name; nullopt when the items name no path.
std::optional<std::pair<std::string, size_t>> baseOf(const std::vector<ShellItemData>& items) {
    // A list with no leading special item is taken relative to the desktop folder, with names
    // starting at index 0.
    if (items.empty() || isNameItem(items[0])) {
        const std::optional<std::string> desktop = desktopFolder();
        if (!desktop) return std::nullopt;
        return std::make_pair(*desktop, size_t{0});
    }
    const ShellItemData& first = items[0];
    if (first.size() != 2 || static_cast<uint8_t>(first[0]) != SPECIAL_ITEM) return std::nullopt;
    switch (static_cast<ShellSpecialItem>(first[1])) {
    case ShellSpecialItem::Home: {
        const std::string home = homeFolder();
        if (home.empty()) return std::nullopt;
        return std::make_pair(home, size_t{1});
    }
    case ShellSpecialItem::Trash: {
        const std::string trash = homeTrashFolder();
        if (trash.empty()) return std::nullopt;
        return std::make_pair(trash, size_t{1});
    }
    case ShellSpecialItem::Computer: {
        if (items.size() < 2) return std::nullopt;
        const ShellItemData& volume = items[1];
        if (volume.size() < 2 || static_cast<uint8_t>(volume[0]) != VOLUME_ITEM) return std::nullopt;
        const std::string mountPath = volume.substr(1);
        // Only an absolute mount path, free of NUL and equal to its normalized form, is accepted,
        // so names appended later build on exactly that path.
        if (mountPath[0] != '/' || mountPath.find('\0') != std::string::npos ||
            normalizedPath(mountPath) != mountPath)
            return std::nullopt;
        return std::make_pair(mountPath, size_t{2});
    }
    case ShellSpecialItem::Network:
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether path names something inside folder (not the folder itself).
bool liesBelow(const std::string& path, const std::string& folder) {
    // The '/' test stops "/homeowner" from counting as below "/home". A folder of "/" never
    // matches here, because the character after it is never another '/'.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

ShellItemData specialShellItem(ShellSpecialItem kind) {
    return ShellItemData{static_cast<char>(SPECIAL_ITEM), static_cast<char>(kind)};
}

ShellItemData volumeShellItem(const std::string& mountPath) { return taggedItem(VOLUME_ITEM, mountPath); }

ShellItemData folderShellItem(const std::string& name) { return taggedItem(FOLDER_ITEM, name); }

ShellItemData fileShellItem(const std::string& name) { return taggedItem(FILE_ITEM, name); }

size_t itemIDListByteLength(LPCITEMIDLIST list) {
    // A null list gives 0. Otherwise the count includes the two-byte terminator, so one item with
    // 5 data bytes gives 7 + 2 = 9.
    if (!list) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(list);
    size_t length = 0;
    for (;;) {
        const WORD size = readSize(bytes + length);
        // A size of 0 or 1 cannot cover its own field and ends the list.
        if (size < SIZE_FIELD) return length + SIZE_FIELD;
        length += size;
    }
}

std::vector<ShellItemData> itemIDListItems(LPCITEMIDLIST list) {
    std::vector<ShellItemData> items;
    if (!list) return items;
    const auto* bytes = reinterpret_cast<const unsigned char*>(list);
    for (;;) {
        const WORD size = readSize(bytes);
        if (size < SIZE_FIELD) return items;
        // Each item is copied without its size field.
        items.emplace_back(reinterpret_cast<const char*>(bytes + SIZE_FIELD), size - SIZE_FIELD);
        bytes += size;
    }
}

LPITEMIDLIST makeItemIDList(const std::vector<ShellItemData>& items) {
    size_t length = SIZE_FIELD;
    for (const ShellItemData& item : items) {
        // One item too large for a WORD size fails the whole list before anything is allocated.
        if (item.size() > MAX_ITEM_DATA) return nullptr;
        length += SIZE_FIELD + item.size();
    }
    // The block comes from malloc; an empty items vector gives only the two-byte terminator.
    auto* bytes = static_cast<unsigned char*>(std::malloc(length));
    if (!bytes) return nullptr;
    unsigned char* next = bytes;
    for (const ShellItemData& item : items) {
        const WORD size = static_cast<WORD>(SIZE_FIELD + item.size());
        std::memcpy(next, &size, sizeof size);
        std::memcpy(next + SIZE_FIELD, item.data(), item.size());
        next += size;
    }
    // Writes the zero-size terminator at which the readers above stop.
    std::memset(next, 0, SIZE_FIELD);
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

std::optional<std::string> shellItemsPath(const std::vector<ShellItemData>& items) {
    const auto base = baseOf(items);
    if (!base) return std::nullopt;
    std::string path = base->first;
    for (size_t i = base->second; i < items.size(); ++i) {
        const ShellItemData& item = items[i];
        if (!isNameItem(item)) return std::nullopt;
        // A file item may only come last; folder and file items alike must hold a single valid
        // name.
        if (static_cast<uint8_t>(item[0]) == FILE_ITEM && i + 1 != items.size()) return std::nullopt;
        const std::string name = item.substr(1);
        if (!isValidName(name)) return std::nullopt;
        path = joined(path, name);
    }
    // Folder paths end in '/', so [Computer, Volume "/mnt/x", Folder "a"] gives "/mnt/x/a/", and
    // an empty list gives the desktop folder with a slash.
    if (shellItemsAreFolder(items) && path.back() != '/') path += '/';
    return path;
}

bool shellItemsAreFolder(const std::vector<ShellItemData>& items) {
    // An empty list, meaning the desktop, counts as a folder, and so does an empty last item.
    return items.empty() || items.back().empty() || static_cast<uint8_t>(items.back()[0]) != FILE_ITEM;
}

std::optional<std::vector<ShellItemData>> shellItemsOfPath(const std::string& absolutePath, bool lastIsFolder) {
    if (absolutePath.empty() || absolutePath[0] != '/') return std::nullopt;
    const std::string path = normalizedPath(absolutePath);
    std::vector<ShellItemData> items;
    std::string base;
    const std::optional<std::string> desktop = desktopFolder();
    // Paths at or below the desktop get no leading items; any other path is anchored at the
    // Computer item and its volume.
    if (desktop && (path == *desktop || liesBelow(path, *desktop))) {
        base = *desktop;
    } else {
        const std::optional<MountEntry> mount = findMountOf(readMountTable(), path);
        // Without a mount entry the root volume is used.
        base = mount ? normalizedPath(mount->mountPoint) : "/";
        // A mount table that does not cover the path (a fixture, a vanished
        // mount) still gives the root volume.
        if (!(path == base || base == "/" || liesBelow(path, base))) base = std::string("/");
        items.push_back(specialShellItem(ShellSpecialItem::Computer));
        items.push_back(volumeShellItem(base));
    }
    if (path == base) return items;
    // Strips the base and its slash, so base "/mnt/x" and path "/mnt/x/a/b" leave "a/b", giving
    // Folder "a" and then a file or folder "b".
    const std::string rest = path.substr(base == "/" ? 1 : base.size() + 1);
    size_t start = 0;
    for (;;) {
        const size_t end = rest.find('/', start);
        const std::string name = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) {
            // Only the last name follows lastIsFolder; every earlier name is a folder.
            items.push_back(lastIsFolder ? folderShellItem(name) : fileShellItem(name));
            return items;
        }
        items.push_back(folderShellItem(name));
        start = end + 1;
    }
}

std::string shellURIText(const std::vector<ShellItemData>& items, bool folder) {
    static const char HEX[] = "0123456789abcdef";
    // An empty list prints as "shellid:/" whether or not folder is set.
    if (items.empty()) return "shellid:/";
    std::string text = "shellid:";
    for (const ShellItemData& item : items) {
        text += '/';
        for (unsigned char byte : item) {
            // Each byte becomes two lowercase hex digits, so byte 0xAB gives "ab", and a '/' comes
            // before each item.
            text += HEX[byte >> 4];
            text += HEX[byte & 0x0F];
        }
    }
    if (folder) text += '/';
    return text;
}

} // namespace peru::win32
