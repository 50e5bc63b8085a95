// Item ID lists of our shell namespace: their stored bytes, the toolbox of
// the system object over them, shortcuts and trash folders.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/win32/shellNamespace.h"
#include "shellTestSupport.h"
#include "peru/win32/shellLinks.h"

namespace peru::win32 {
namespace {

using test::HomeFixture;
using test::textOf;
using test::utf8Of;

// Frees a list made by the system object.
struct OwnedList {
    // Takes ownership of a list from the system object. A default-built owner holds null. The
    // destructor passes whatever it holds to freeShellMemory.
    explicit OwnedList(LPITEMIDLIST list = nullptr) : list(list) {}
    ~OwnedList() { test::win32System().freeShellMemory(list); }
    // Copying is deleted so each list has exactly one owner that frees it; a copy would free the
    // same memory twice. listOf and pathOf still compile because C++17 builds returned prvalues in
    // place without a copy.
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    LPITEMIDLIST list;
};

// The raw bytes of a list including its terminator.
std::string bytesOf(LPCITEMIDLIST list) {
    // Uses the counted std::string constructor, so the zero bytes inside items and in the
    // terminator are kept instead of ending the string early.
    return std::string(reinterpret_cast<const char*>(list), itemIDListByteLength(list));
}

// The caller gets an owner, so the list built from the items is freed when that owner leaves
// scope.
OwnedList listOf(const std::vector<ShellItemData>& items) { return OwnedList(makeItemIDList(items)); }

// The temporary list lives until pathOf returns. That is after the system object has read its path
// and the result has been converted to UTF-8.
std::string pathOf(const std::vector<ShellItemData>& items) {
    OwnedList list = listOf(items);
    return utf8Of(test::win32System().getItemIDListPath(list.list, false));
}

// Pins the exact stored bytes and the URI text for a file two folders deep on the /media/disc
// volume.
TEST(ShellItemBytes, AreExactlyTheStoredForm) {
    HomeFixture fixture;
    // The false flag marks the last item as a file, so the URI text below ends without a slash.
    const auto items = shellItemsOfPath("/media/disc/a/b.txt", false);
    ASSERT_TRUE(items);
    OwnedList list = listOf(*items);
    // Favorites keep these bytes: a change here breaks every stored one.
    const std::string expected = std::string("\x04\x00\x1f\x01", 4) + std::string("\x0e\x00\x2f", 3) + "/media/disc" +
                                 std::string("\x04\x00\x31", 3) + "a" + std::string("\x08\x00\x32", 3) + "b.txt" +
                                 std::string("\x00\x00", 2);
    EXPECT_EQ(bytesOf(list.list), expected);
    // Each path segment of the URI is one item's data bytes written as hex, in list order.
    EXPECT_EQ(shellURIText(*items, false), "shellid:/1f01/2f2f6d656469612f64697363/3161/32622e747874");
}

// Each case gives a path, whether it names a folder, the items it must yield and the path the
// system object gives back for those items.
TEST(ShellItemBytes, PathsTurnIntoItemsAndBack) {
    HomeFixture fixture;
    const std::string desktop = fixture.folder("Desktop");
    // With a desktop folder set, paths under it become items relative to the namespace root. The
    // desktop itself is the empty list, and a file in it is a single item.
    fixture.userDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    const struct {
        std::string path;
        bool folder;
        std::vector<ShellItemData> items;
        std::string pathBack;
    } cases[] = {
        {"/", true, {specialShellItem(ShellSpecialItem::Computer), volumeShellItem("/")}, "/"},
        {"/media/disc", true, {specialShellItem(ShellSpecialItem::Computer), volumeShellItem("/media/disc")},
         "/media/disc/"},
        {"/media/discs/x", false,
         {specialShellItem(ShellSpecialItem::Computer), volumeShellItem("/"), folderShellItem("media"),
          folderShellItem("discs"), fileShellItem("x")},
         "/media/discs/x"},
        {"/media/disc/./a//b/", true,
         {specialShellItem(ShellSpecialItem::Computer), volumeShellItem("/media/disc"), folderShellItem("a"),
          folderShellItem("b")},
         "/media/disc/a/b/"},
        {desktop, true, {}, desktop + "/"},
        {desktop + "/notes.txt", false, {fileShellItem("notes.txt")}, desktop + "/notes.txt"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        const auto items = shellItemsOfPath(entry.path, entry.folder);
        ASSERT_TRUE(items);
        // A volume is chosen only by whole path components. /media/discs/x shares a text prefix
        // with /media/disc but lands on the / volume with three more items.
        EXPECT_EQ(*items, entry.items);
        // The path back drops '.' and doubled slashes and gains a trailing slash for folders, as
        // the /media/disc/./a//b/ case shows.
        EXPECT_EQ(pathOf(*items), entry.pathBack);
    }
    // Relative and empty paths give no items at all rather than being resolved against some
    // folder.
    EXPECT_FALSE(shellItemsOfPath("relative/x", false));
    EXPECT_FALSE(shellItemsOfPath("", true));
}

// None of these lists may map to a file-system path. Some items name no folder on disk, such as
// the computer, the network or an unset desktop. Others carry unknown bytes, or names and volumes
// like '..', '.', a slash or a NUL that could step outside the volume.
TEST(ShellItemBytes, ItemsWithoutPathOrWithHostileBytes) {
    HomeFixture fixture;
    const ShellItemData computer = specialShellItem(ShellSpecialItem::Computer);
    const ShellItemData volume = volumeShellItem("/media/disc");
    const struct {
        const char* name;
        std::vector<ShellItemData> items;
    } cases[] = {
        {"computer", {computer}},
        {"network", {specialShellItem(ShellSpecialItem::Network)}},
        {"network child", {specialShellItem(ShellSpecialItem::Network), folderShellItem("x")}},
        {"desktop without desktop folder", {}},
        {"unknown special kind", {ShellItemData("\x1f\x09", 2)}},
        {"unknown item type", {computer, volume, ShellItemData("\x77x", 2)}},
        {"parent name", {computer, volume, folderShellItem("..")}},
        {"own name", {computer, volume, folderShellItem(".")}},
        {"empty name", {computer, volume, folderShellItem("")}},
        {"slash in name", {computer, volume, folderShellItem("a/../../etc")}},
        {"NUL in name", {computer, volume, folderShellItem(std::string("a\0b", 3))}},
        {"relative volume", {computer, volumeShellItem("media")}},
        {"volume with ..", {computer, volumeShellItem("/media/../etc")}},
        {"file inside a file", {computer, volume, fileShellItem("a"), fileShellItem("b")}},
        {"empty item", {computer, volume, ShellItemData()}},
    };
    for (const auto& entry : cases) {
        OwnedList list = listOf(entry.items);
        // getItemIDListPath still returns an object when there is no path, so the test checks
        // isNull on it instead of checking for a null pointer.
        EXPECT_TRUE(test::win32System().getItemIDListPath(list.list, false)->isNull()) << entry.name;
        EXPECT_FALSE(test::win32System().getItemIDListURI(list.list, false)) << entry.name;
    }
}

// Home and trash special items map to the fixture's home and its .local/share/Trash folder, and
// items below home append their names to it.
TEST(ShellItemBytes, HomeAndTrashItemsHaveTheirFolders) {
    HomeFixture fixture;
    EXPECT_EQ(pathOf({specialShellItem(ShellSpecialItem::Home)}), fixture.home() + "/");
    EXPECT_EQ(pathOf({specialShellItem(ShellSpecialItem::Home), fileShellItem("a.iso")}),
              fixture.home() + "/a.iso");
    EXPECT_EQ(pathOf({specialShellItem(ShellSpecialItem::Trash)}), fixture.home() + "/.local/share/Trash/");
}

TEST(ShellItemBytes, ShellURIText) {
    // An empty list gives the bare root text whatever the folder flag is. Otherwise the flag only
    // decides the trailing slash.
    EXPECT_EQ(shellURIText({}, true), "shellid:/");
    EXPECT_EQ(shellURIText({}, false), "shellid:/");
    const std::vector<ShellItemData> items = {ShellItemData("\x1f\x50", 2), ShellItemData("\x2e\x80", 2)};
    EXPECT_EQ(shellURIText(items, false), "shellid:/1f50/2e80");
    EXPECT_EQ(shellURIText(items, true), "shellid:/1f50/2e80/");
    // The text is a URI the framework reads back unchanged.
    const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("shellid:/1f50/2e80/"));
    EXPECT_EQ(textOf(uri), "shellid:/1f50/2e80/");
    // The trailing slash written for folders survives parsing by CURI, which then reports the URI
    // as a folder.
    EXPECT_TRUE(uri->isFolder());
}

// Splitting yields the parent list and a list holding only the last item. An empty list splits
// into two empty but non-null lists rather than failing.
TEST(ItemIDLists, SplitCloneAndMeasure) {
    IWin32System& system = test::win32System();
    const std::vector<ShellItemData> three = {specialShellItem(ShellSpecialItem::Computer),
                                              volumeShellItem("/"), fileShellItem("x")};
    const struct {
        const char* name;
        std::vector<ShellItemData> items;
        std::vector<ShellItemData> parent;
        std::vector<ShellItemData> last;
    } cases[] = {
        {"one item", {three[0]}, {}, {three[0]}},
        {"three items", three, {three[0], three[1]}, {three[2]}},
        {"desktop", {}, {}, {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        OwnedList list = listOf(entry.items);
        // An out parameter. The separate owner built right after the split frees it.
        LPITEMIDLIST lastList = nullptr;
        OwnedList parent(system.splitItemIDList(list.list, &lastList));
        OwnedList last(lastList);
        ASSERT_NE(parent.list, nullptr);
        ASSERT_NE(last.list, nullptr);
        EXPECT_EQ(itemIDListItems(parent.list), entry.parent);
        EXPECT_EQ(itemIDListItems(last.list), entry.last);
        // Passing null for the last item just returns the parent, with the same items as the full
        // split.
        OwnedList withoutLast(system.splitItemIDList(list.list, nullptr));
        EXPECT_EQ(itemIDListItems(withoutLast.list), entry.parent);
        // The clone must be a new allocation whose bytes, terminator included, match the source.
        OwnedList copy(system.cloneItemIDList(list.list));
        EXPECT_EQ(bytesOf(copy.list), bytesOf(list.list));
        EXPECT_NE(copy.list, list.list);
    }
    // A null list clones to null and measures zero bytes rather than failing.
    EXPECT_EQ(system.cloneItemIDList(nullptr), nullptr);
    EXPECT_EQ(itemIDListByteLength(nullptr), 0u);
}

TEST(ItemIDLists, ASizeOfOneEndsTheList) {
    // Bytes from outside: an item size of 1 would never move on.
    const unsigned char bytes[] = {4, 0, 0x1f, 0x01, 1, 0, 0xAA, 0xBB};
    const auto* list = reinterpret_cast<LPCITEMIDLIST>(bytes);
    // 6 is the first 4-byte item plus a 2-byte zero terminator. The size-1 item and the bytes
    // after it are left out, as the copy's bytes confirm.
    EXPECT_EQ(itemIDListByteLength(list), 6u);
    EXPECT_EQ(itemIDListItems(list).size(), 1u);
    OwnedList copy(test::win32System().cloneItemIDList(list));
    EXPECT_EQ(bytesOf(copy.list), std::string("\x04\x00\x1f\x01\x00\x00", 6));
}

TEST(ItemIDLists, NoShellFolderObjectsWithoutADesktopShell) {
    IWin32System& system = test::win32System();
    OwnedList list = listOf({specialShellItem(ShellSpecialItem::Computer)});
    const IID anyInterface{};
    // last starts as a non-null dummy so the test can see bindToParent clear it when binding
    // fails.
    LPCITEMIDLIST last = reinterpret_cast<LPCITEMIDLIST>(&system);
    EXPECT_EQ(system.bindToParent(list.list, anyInterface, &last), nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(system.bindToObject(list.list, anyInterface), nullptr);
    EXPECT_EQ(system.getUIObjectOf(list.list, anyInterface, nullptr), nullptr);
    EXPECT_EQ(system.getShellDesktop(), nullptr);
}

// Symlinks and .desktop entries of Type=Link with a file URL count as shortcuts. A dangling
// symlink, a web URL and a plain file do not.
TEST(ItemIDLists, ShortcutsResolveToTheirTargets) {
    HomeFixture fixture;
    IWin32System& system = test::win32System();
    const std::string target = fixture.folder("target");
    test::writeFile(target + "/image.iso", "x");
    // The link names contain spaces, which the loop below joins onto the home path unchanged.
    std::filesystem::create_symlink(target + "/image.iso", fixture.home() + "/file link");
    std::filesystem::create_symlink(target, fixture.home() + "/folder link");
    std::filesystem::create_symlink(fixture.home() + "/nowhere", fixture.home() + "/dangling");
    test::writeFile(fixture.home() + "/to target.desktop",
                    "[Desktop Entry]\nType=Link\nName=x\nURL=file://" + target + "/image.iso\n");
    // An https URL has no local target, so this entry must behave like a plain file.
    test::writeFile(fixture.home() + "/web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n");
    test::writeFile(fixture.home() + "/plain.txt", "x");
    const struct {
        const char* name;
        bool folder;
        std::string resolved;  // empty: no shortcut
    } cases[] = {
        {"file link", false, target + "/image.iso"},
        {"folder link", true, target + "/"},
        {"to target.desktop", false, target + "/image.iso"},
        {"dangling", false, ""},
        {"web.desktop", false, ""},
        {"plain.txt", false, ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto items = shellItemsOfPath(fixture.home() + "/" + entry.name, entry.folder);
        ASSERT_TRUE(items);
        OwnedList list = listOf(*items);
        // For a non-shortcut, the false flag gives null. The true flag gives a copy of the input
        // list instead, as the first branch checks byte for byte.
        OwnedList resolved(system.resolveShellLink(list.list, false));
        OwnedList copied(system.resolveShellLink(list.list, true));
        // The path asked for with the flag true follows a shortcut to its target, and equals the
        // plain path when there is none.
        const std::string path = utf8Of(system.getItemIDListPath(list.list, true));
        if (entry.resolved.empty()) {
            EXPECT_EQ(resolved.list, nullptr);
            ASSERT_NE(copied.list, nullptr);
            EXPECT_EQ(bytesOf(copied.list), bytesOf(list.list));
            EXPECT_EQ(path, utf8Of(system.getItemIDListPath(list.list, false)));
        } else {
            ASSERT_NE(resolved.list, nullptr);
            // The resolved list is compared through its items' path rather than its bytes, so any
            // list naming the target passes.
            EXPECT_EQ(pathOf(itemIDListItems(resolved.list)), entry.resolved);
            EXPECT_EQ(path, entry.resolved);
        }
    }
}

// A folder's path ends in a slash. The URI percent-encodes the space in "Disc Images" as %20 while
// the plain path keeps it.
TEST(ItemIDLists, PathAndURIOfFilesAndFolders) {
    HomeFixture fixture;
    IWin32System& system = test::win32System();
    const std::string folder = fixture.folder("Disc Images");
    const auto folderItems = shellItemsOfPath(folder, true);
    const auto fileItems = shellItemsOfPath(folder + "/a.iso", false);
    ASSERT_TRUE(folderItems && fileItems);
    OwnedList folderList = listOf(*folderItems);
    OwnedList fileList = listOf(*fileItems);
    EXPECT_EQ(utf8Of(system.getItemIDListPath(folderList.list, false)), folder + "/");
    EXPECT_EQ(utf8Of(system.getItemIDListPath(fileList.list, false)), folder + "/a.iso");
    EXPECT_EQ(textOf(system.getItemIDListURI(fileList.list, false)),
              "file://" + fixture.home() + "/Disc%20Images/a.iso");
}

// A folder counts as a trash only in the freedesktop spots: the home trash, .Trash-<uid> in a
// volume, or a <uid> folder inside a shared .Trash. A trailing slash does not matter.
TEST(RecycleBin, TrashFoldersOfTheFreedesktopSpecification) {
    HomeFixture fixture;
    IWin32System& system = test::win32System();
    const std::string uid = std::to_string(getuid());
    const std::string homeTrash = fixture.folder(".local/share/Trash");
    const std::string volumeTrash = fixture.folder("volume/.Trash-" + uid);
    const std::string sharedTrash = fixture.folder("volume/.Trash/" + uid);
    // The uid followed by an extra 0 must not match, so the uid is compared as a whole name, not
    // as a prefix.
    const std::string otherUser = fixture.folder("volume/.Trash-" + uid + "0");
    const std::string ordinary = fixture.folder("Trash");
    const struct {
        std::string path;
        bool expected;
    } cases[] = {
        {homeTrash, true},
        {homeTrash + "/", true},
        {volumeTrash + "/", true},
        {sharedTrash, true},
        {fixture.home() + "/volume/.Trash-missing", false},
        {otherUser, false},
        {ordinary, false},
        {homeTrash + "/files", false},
        {fixture.home(), false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(system.isRecycleBin(test::fileURI(entry.path)), entry.expected) << entry.path;
    }
    // A null URI and a non-file URI are never a trash, even when the path looks like one.
    EXPECT_FALSE(system.isRecycleBin(nullptr));
    EXPECT_FALSE(system.isRecycleBin(createObject<CURI>(__FILE__, __LINE__, String("http://x/.Trash-0"))));
}

// Text is a link only inside a [Desktop Entry] group with Type=Link and a non-empty URL. CRLF line
// ends, spaces around '=' and key order do not matter.
TEST(ShellLinks, DesktopEntryLinks) {
    const struct {
        const char* text;
        const char* url;  // nullptr: no link
    } cases[] = {
        {"[Desktop Entry]\nType=Link\nURL=file:///a\n", "file:///a"},
        {"[Desktop Entry]\r\nURL = file:///a \r\nType = Link\r\n", "file:///a"},
        {"[Desktop Entry]\nType=Application\nURL=file:///a\n", nullptr},
        {"[Other]\nType=Link\nURL=file:///a\n", nullptr},
        {"[Desktop Entry]\nType=Link\n", nullptr},
        {"[Desktop Entry]\nType=Link\nURL=\n", nullptr},
        {"Type=Link\nURL=file:///a\n", nullptr},
        {"", nullptr},
    };
    for (const auto& entry : cases) {
        // The result is empty when the text is no link, and otherwise holds the URL with
        // surrounding spaces trimmed.
        const auto url = desktopLinkURL(entry.text);
        if (entry.url) {
            ASSERT_TRUE(url) << entry.text;
            EXPECT_EQ(*url, entry.url);
        } else {
            EXPECT_FALSE(url) << entry.text;
        }
    }
}

} // namespace
} // namespace peru::win32
