#pragma once
// Our own small shell namespace behind item ID lists. The desktop is the empty
// list; its children are the Computer, Network, Home and Trash items and the
// entries of the desktop folder. Item bytes are stored by favorites, so they
// must never change: 0x1F + kind, 0x2F + UTF-8 mount path (a volume below
// Computer), 0x31 / 0x32 + UTF-8 name (a folder / a file).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <win32/shtypes.h>

namespace peru::win32 {

inline constexpr uint8_t SPECIAL_ITEM = 0x1F;
inline constexpr uint8_t VOLUME_ITEM = 0x2F;
inline constexpr uint8_t FOLDER_ITEM = 0x31;
inline constexpr uint8_t FILE_ITEM = 0x32;

// The kinds of special items, the byte after SPECIAL_ITEM.
enum class ShellSpecialItem : uint8_t { Computer = 1, Network = 2, Home = 3, Trash = 4 };

// The data bytes of one item (without its 16-bit size field).
using ShellItemData = std::string;

ShellItemData specialShellItem(ShellSpecialItem kind);
ShellItemData volumeShellItem(const std::string& mountPath);
ShellItemData folderShellItem(const std::string& name);
ShellItemData fileShellItem(const std::string& name);

// The byte length of a list including its terminator; 0 for a null pointer.
// A size field of 1 cannot start an item: the list is taken to end there.
size_t itemIDListByteLength(LPCITEMIDLIST list);
// The data bytes of every item of a list, in order; empty for null.
std::vector<ShellItemData> itemIDListItems(LPCITEMIDLIST list);
// A new list of the items, allocated with malloc (free it with free); null
// when an item is too long for its 16-bit size or memory runs out.
LPITEMIDLIST makeItemIDList(const std::vector<ShellItemData>& items);

// The absolute UTF-8 path of an item sequence, folders ending with "/";
// nullopt for items that have no path (Computer, Network, the desktop without
// a desktop folder) and for malformed items (unknown bytes, names that are
// empty, "." or "..", or hold "/" or NUL), so stored bytes never reach
// outside the folder they name.
std::optional<std::string> shellItemsPath(const std::vector<ShellItemData>& items);
// Whether the item sequence names a folder: every list but one ending in a
// file item.
bool shellItemsAreFolder(const std::vector<ShellItemData>& items);
// The items of an absolute path: desktop-relative below the desktop folder,
// else Computer, the path's volume and the names. The last item is a folder
// item when lastIsFolder. nullopt for a path that is not absolute.
std::optional<std::vector<ShellItemData>> shellItemsOfPath(const std::string& absolutePath, bool lastIsFolder);

// The text of a "shellid" URI: "shellid:/" for the desktop, else one "/"
// segment of lowercase hexadecimal data bytes per item, with a final "/"
// for a folder.
std::string shellURIText(const std::vector<ShellItemData>& items, bool folder);

} // namespace peru::win32
