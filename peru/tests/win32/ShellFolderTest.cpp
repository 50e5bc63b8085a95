// Shell folders over our namespace, the shell helper functions and the
// desktop entry, on a fixture home with a desktop folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CReadOnlyError.h"
#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "peru/win32/CDesktopFileObject.h"
#include "peru/win32/CShellFolder.h"
#include "peru/win32/specialFolderIds.h"
#include "shellTestSupport.h"

namespace peru::win32 {
namespace {

using test::HomeFixture;
using test::textOf;
using test::utf8Of;

// Tests CShellFolder over the shell namespace the code builds: the desktop with its virtual items,
// Computer and Network, and disk folders under a fixture home whose desktop is a real folder.
// rootItems builds the item list for a disk path below the root volume, and itemText and itemTexts
// turn lists into shellid text, so listings and parses compare as strings or as item vectors. The
// tests cover binding, listing, attributes, display names, parsing, icons and type names, then the
// free helpers that turn shell URIs and ID lists into paths, file URIs and icons, and last the
// read-only desktop entry.
constexpr uint32_t ALL_ATTRIBUTES = SFGAO_READONLY | SFGAO_HIDDEN | SFGAO_BROWSABLE | SFGAO_FILESYSANCESTOR |
                                    SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER;
// ALL_ATTRIBUTES asks for every attribute bit these tests check, and LIST_EVERYTHING asks for
// folders, non-folders and hidden items, so a single query shows the whole result.
constexpr uint32_t LIST_EVERYTHING = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;

const ShellItemData COMPUTER = specialShellItem(ShellSpecialItem::Computer);
const ShellItemData NETWORK = specialShellItem(ShellSpecialItem::Network);
const ShellItemData HOME = specialShellItem(ShellSpecialItem::Home);
const ShellItemData TRASH = specialShellItem(ShellSpecialItem::Trash);
const ShellItemData ROOT_VOLUME = volumeShellItem("/");

P<CItemIDList> listOf(const std::vector<ShellItemData>& items) {
    return createObject<CItemIDList>(__FILE__, __LINE__, items);
}

P<IURI> uriOf(const std::string& text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

// The items of an absolute path on the fixture's root volume.
std::vector<ShellItemData> rootItems(const std::string& absolutePath, bool folder) {
    // Every disk path starts below Computer and the root volume; for example "/h/d/r.txt" with
    // folder false gives Computer, root volume, folder h, folder d and file r.txt.
    std::vector<ShellItemData> items{COMPUTER, ROOT_VOLUME};
    // Expects a leading slash; an empty string makes substr throw std::out_of_range.
    std::string rest = absolutePath.substr(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        // Only the last part can be a file item; a trailing slash ends the loop at the previous
        // name, so "/h/d/" gives the same items as "/h/d".
        items.push_back(rest.empty() && !folder ? fileShellItem(name) : folderShellItem(name));
    }
    return items;
}

std::vector<std::string> itemTexts(const std::vector<P<CItemIDList>>& items) {
    std::vector<std::string> texts;
    // Uses the form without a trailing slash, so each text equals itemText of a single-item list.
    for (const P<CItemIDList>& item : items) texts.push_back(textOf(shellURIFromIDList(*item, false)));
    return texts;
}

// Matches the shellid text of a one-item list in the form without a trailing slash.
std::string itemText(const ShellItemData& item) { return "shellid:/" + test::hexOf(item); }

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CException& error) {
        return utf8Of(error.getMessage());
    }
    return "(no error)";
}

// A home with a desktop folder holding a folder, a file and a hidden file.
class ShellFolderFixture : public ::testing::Test {
protected:
    // Desktop holds a folder with one inner folder, a file and a hidden file; Documents holds a
    // five-byte file, used as an ordinary disk folder away from the desktop.
    ShellFolderFixture() {
        desktop = fixture.folder("Desktop");
        fixture.userDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        std::filesystem::create_directories(desktop + "/a-folder/inner");
        test::writeFile(desktop + "/b.txt", "text");
        test::writeFile(desktop + "/.hidden", "");
        documents = fixture.folder("Documents");
        test::writeFile(documents + "/report.txt", "12345");
    }

    HomeFixture fixture;
    std::string desktop;
    std::string documents;
};

// The four virtual items always come first and the desktop folder's entries follow; without
// SHCONTF_INCLUDEHIDDEN the hidden file is left out, and the flags choose between folders and
// non-folders, counting the virtual items as folders.
TEST_F(ShellFolderFixture, TheDesktopListsTheSpecialItemsThenItsFolder) {
    CShellFolder desktopFolder{CItemIDList()};
    EXPECT_EQ((std::vector<std::string>{itemText(COMPUTER), itemText(NETWORK), itemText(HOME), itemText(TRASH),
                                        itemText(fileShellItem(".hidden")), itemText(folderShellItem("a-folder")),
                                        itemText(fileShellItem("b.txt"))}),
              itemTexts(desktopFolder.enumObjects(nullptr, LIST_EVERYTHING)));
    EXPECT_EQ((std::vector<std::string>{itemText(fileShellItem("b.txt"))}),
              itemTexts(desktopFolder.enumObjects(nullptr, SHCONTF_NONFOLDERS)));
    EXPECT_EQ((std::vector<std::string>{itemText(COMPUTER), itemText(NETWORK), itemText(HOME), itemText(TRASH),
                                        itemText(folderShellItem("a-folder"))}),
              itemTexts(desktopFolder.enumObjects(nullptr, SHCONTF_FOLDERS)));
}

// Computer lists the root volume and a mounted volume, while Network lists nothing and does not
// throw.
TEST_F(ShellFolderFixture, VirtualFoldersListVolumesOrNothing) {
    CShellFolder computer{*listOf({COMPUTER})};
    EXPECT_EQ((std::vector<std::string>{itemText(ROOT_VOLUME), itemText(volumeShellItem("/media/disc"))}),
              itemTexts(computer.enumObjects(nullptr, LIST_EVERYTHING)));
    CShellFolder network{*listOf({NETWORK})};
    EXPECT_TRUE(network.enumObjects(nullptr, LIST_EVERYTHING).empty());
}

// Every case fails in the constructor with the same message, whether the list names a file, goes
// below a file, uses "..", has an unknown item type, goes below Network, or uses a volume item
// whose path is not absolute.
TEST_F(ShellFolderFixture, BindingRefusesListsThatNameNoFolder) {
    const struct {
        const char* name;
        std::vector<ShellItemData> items;
    } cases[] = {
        {"a file", rootItems(documents + "/report.txt", false)},
        {"below a file", {COMPUTER, ROOT_VOLUME, fileShellItem("x"), folderShellItem("y")}},
        {"parent name", {COMPUTER, ROOT_VOLUME, folderShellItem("..")}},
        {"unknown item type", {ShellItemData("\x77x", 2)}},
        {"below network", {NETWORK, folderShellItem("x")}},
        {"relative volume", {COMPUTER, volumeShellItem("media")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ("Error binding to shell folder.", errorOf([&] { CShellFolder folder{*listOf(c.items)}; }))
            << c.name;
    }
}

TEST_F(ShellFolderFixture, AFolderThatCannotBeReadFailsItsListing) {
    // Binding a folder that does not exist succeeds, and the error only comes when it is listed.
    CShellFolder gone{*listOf(rootItems(documents + "/gone", true))};
    EXPECT_EQ("Error enumerating shell folder contents.", errorOf([&] { gone.enumObjects(nullptr, LIST_EVERYTHING); }));
}

TEST_F(ShellFolderFixture, AttributesFollowTheKindOfItem) {
    test::writeFile(documents + "/locked.txt", "");
    ::chmod((documents + "/locked.txt").c_str(), 0444);
    test::writeFile(documents + "/.dot", "");
    CShellFolder desktopFolder{CItemIDList()};
    CShellFolder computer{*listOf({COMPUTER})};
    CShellFolder documentsFolder{*listOf(rootItems(documents, true))};
    const struct {
        const char* name;
        CShellFolder& folder;
        ShellItemData item;
        uint32_t attributes;
    } cases[] = {
        {"computer", desktopFolder, COMPUTER, SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR},
        {"network", desktopFolder, NETWORK, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR},
        {"home", desktopFolder, HOME, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        {"trash", desktopFolder, TRASH, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        {"desktop folder with a subfolder", desktopFolder, folderShellItem("a-folder"),
         SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        {"desktop file", desktopFolder, fileShellItem("b.txt"), SFGAO_FILESYSTEM},
        {"hidden desktop file", desktopFolder, fileShellItem(".hidden"), SFGAO_FILESYSTEM | SFGAO_HIDDEN},
        {"root volume", computer, ROOT_VOLUME, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR |
                                                   SFGAO_HASSUBFOLDER},
        {"read-only file", documentsFolder, fileShellItem("locked.txt"), SFGAO_FILESYSTEM | SFGAO_READONLY},
        {"hidden file", documentsFolder, fileShellItem(".dot"), SFGAO_FILESYSTEM | SFGAO_HIDDEN},
        {"file without subfolders", documentsFolder, fileShellItem("report.txt"), SFGAO_FILESYSTEM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.attributes, c.folder.getAttributesOf(*listOf({c.item}), ALL_ATTRIBUTES)) << c.name;
    }
    // The mask limits the result: Computer reports SFGAO_FOLDER only, even though more bits are
    // set for it.
    EXPECT_EQ(SFGAO_FOLDER, desktopFolder.getAttributesOf(*listOf({COMPUTER}), SFGAO_FOLDER | SFGAO_FILESYSTEM));
    EXPECT_EQ("Error obtaining shell folder item information.",
              errorOf([&] { documentsFolder.getAttributesOf(*listOf({fileShellItem("missing")}), ALL_ATTRIBUTES); }));
    // The mounted volume shows up in Computer's listing, yet its attribute query fails in this
    // fixture.
    EXPECT_EQ("Error obtaining shell folder item information.",
              errorOf([&] { computer.getAttributesOf(*listOf({volumeShellItem("/media/disc")}), ALL_ATTRIBUTES); }));
}

// The flags decide the form: SHGDN_FORPARSING gives a disk path or, for items without one, shellid
// text; SHGDN_INFOLDER gives the short name and wins when both flags are given.
TEST_F(ShellFolderFixture, DisplayNamesInFolderAndForParsing) {
    CShellFolder desktopFolder{CItemIDList()};
    CShellFolder computer{*listOf({COMPUTER})};
    CShellFolder documentsFolder{*listOf(rootItems(documents, true))};
    const struct {
        const char* name;
        CShellFolder& folder;
        std::vector<ShellItemData> item;
        uint32_t flags;
        std::string text;
    } cases[] = {
        {"desktop itself", desktopFolder, {}, SHGDN_NORMAL, "Desktop"},
        {"desktop parsing", desktopFolder, {}, SHGDN_FORPARSING, desktop},
        {"computer", desktopFolder, {COMPUTER}, SHGDN_INFOLDER, "Computer"},
        {"computer parsing", desktopFolder, {COMPUTER}, SHGDN_FORPARSING, "shellid:/1f01"},
        {"computer parsing in folder", desktopFolder, {COMPUTER}, SHGDN_INFOLDER | SHGDN_FORPARSING, "Computer"},
        {"trash", desktopFolder, {TRASH}, SHGDN_INFOLDER, "Trash"},
        {"home parsing", desktopFolder, {HOME}, SHGDN_FORPARSING, fixture.home()},
        {"volume", computer, {ROOT_VOLUME}, SHGDN_INFOLDER, "/"},
        {"volume parsing", computer, {ROOT_VOLUME}, SHGDN_FORPARSING, "/"},
        {"desktop entry parsing", desktopFolder, {folderShellItem("a-folder")}, SHGDN_FORPARSING,
         desktop + "/a-folder"},
        {"file", documentsFolder, {fileShellItem("report.txt")}, SHGDN_INFOLDER, "report.txt"},
        {"file parsing", documentsFolder, {fileShellItem("report.txt")}, SHGDN_FORPARSING,
         documents + "/report.txt"},
        {"two levels", documentsFolder, {folderShellItem("x"), fileShellItem("y")}, SHGDN_INFOLDER, "y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, utf8Of(c.folder.getDisplayNameOf(*listOf(c.item), c.flags))) << c.name;
    }
    EXPECT_EQ("Error obtaining shell folder item information.",
              errorOf([&] { documentsFolder.getDisplayNameOf(*listOf({folderShellItem("..")}), SHGDN_INFOLDER); }));
}

// Absolute paths are parsed from the desktop folder into full root-volume item lists; the
// long-path prefix is stripped, and paths inside the desktop folder become desktop-relative items,
// with an empty list for the desktop itself.
TEST_F(ShellFolderFixture, ParsingNamesAndPaths) {
    CShellFolder desktopFolder{CItemIDList()};
    CShellFolder documentsFolder{*listOf(rootItems(documents, true))};
    const std::string report = documents + "/report.txt";
    const struct {
        const char* name;
        CShellFolder& folder;
        std::string text;
        std::vector<ShellItemData> items;
    } found[] = {
        {"absolute file", desktopFolder, report, rootItems(report, false)},
        {"absolute folder with final slash", desktopFolder, documents + "/", rootItems(documents, true)},
        {"long-path prefix", desktopFolder, "\\\\?\\" + report, rootItems(report, false)},
        {"desktop entry", desktopFolder, desktop + "/b.txt", {fileShellItem("b.txt")}},
        {"desktop folder itself", desktopFolder, desktop, {}},
        {"name on the desktop", desktopFolder, "a-folder/inner", {folderShellItem("a-folder"), folderShellItem("inner")}},
        {"name in a folder", documentsFolder, "report.txt", {fileShellItem("report.txt")}},
    };
    for (const auto& c : found) {
        EXPECT_EQ(c.items, c.folder.parseDisplayName(nullptr, stringFromUTF8(c.text.c_str()))->getItems()) << c.name;
    }
    // Names that do not exist give one result code, while names that leave the folder, absolute
    // paths below another folder, and empty names give another; the message repeats the text
    // exactly as given.
    const struct {
        const char* name;
        CShellFolder& folder;
        std::string text;
        const char* result;
    } failing[] = {
        {"missing path", desktopFolder, documents + "/missing", "-2147024894"},
        {"missing path with prefix", desktopFolder, "\\\\?\\" + documents + "/missing", "-2147024894"},
        {"missing name", documentsFolder, "missing.txt", "-2147024894"},
        {"name below a file", documentsFolder, "report.txt/x", "-2147024894"},
        {"leaving the folder", documentsFolder, "../Desktop", "-2147024809"},
        {"absolute path below the desktop", documentsFolder, report, "-2147024809"},
        {"empty name", documentsFolder, "", "-2147024809"},
    };
    for (const auto& c : failing) {
        EXPECT_EQ("Error obtaining ITEMIDLIST from path or name:" + c.text + " result:" + c.result,
                  errorOf([&] { c.folder.parseDisplayName(nullptr, stringFromUTF8(c.text.c_str())); }))
            << c.name;
    }
}

TEST_F(ShellFolderFixture, IconsAndTypeNamesOfItems) {
    CShellFolder desktopFolder{CItemIDList()};
    CShellFolder documentsFolder{*listOf(rootItems(documents, true))};
    // A folder's icon differs between the closed and the open request.
    EXPECT_EQ("winsysicon:3", textOf(desktopFolder.getItemIcon(*listOf({folderShellItem("a-folder")}), false)));
    EXPECT_EQ("winsysicon:4", textOf(desktopFolder.getItemIcon(*listOf({folderShellItem("a-folder")}), true)));
    EXPECT_EQ("(null)", textOf(documentsFolder.getItemIcon(*listOf({fileShellItem("missing")}), false)));
    const P<IURI> computerIcon = desktopFolder.getItemIcon(*listOf({COMPUTER}), false);
    ASSERT_TRUE(computerIcon);
    EXPECT_TRUE(computerIcon->isScheme(String("winsysicon")));
    EXPECT_TRUE(desktopFolder.getItemIcon(*listOf({fileShellItem("b.txt")}), false));
    EXPECT_EQ(textOf(getIconOfIDList(CItemIDList(), false)), textOf(createObject<CDesktopFileObject>(__FILE__, __LINE__)->getIcon(false)));

    // Starts with values the call must overwrite, to show that a failed lookup still resets both
    // outputs.
    String file(u"stale");
    int32_t index = 7;
    EXPECT_FALSE(documentsFolder.getIconLocation(*listOf({fileShellItem("report.txt")}), false, file, index));
    EXPECT_TRUE(file->isNull());
    // On failure, the file is set to null and the index to -1.
    EXPECT_EQ(-1, index);

    EXPECT_EQ("System Folder", utf8Of(desktopFolder.getItemTypeName(*listOf({COMPUTER}))));
    EXPECT_EQ("(null)", utf8Of(documentsFolder.getItemTypeName(*listOf({fileShellItem("missing")}))));
    // An unknown item type gives a null type name instead of an error.
    EXPECT_EQ("(null)", utf8Of(documentsFolder.getItemTypeName(*listOf({ShellItemData("\x77", 1)}))));
    EXPECT_FALSE(desktopFolder.getItemTypeName(*listOf({folderShellItem("a-folder")}))->isNull());
}

// A file URI passes through unchanged; shell URIs of disk items become file URIs that keep the
// folder form of the input, Desktop and Home map to their folders, items with no path fail, and
// other schemes are refused.
TEST_F(ShellFolderFixture, ResolvingShellURIs) {
    const std::string report = documents + "/report.txt";
    const auto shellText = [](const std::vector<ShellItemData>& items, bool folder) {
        return shellURIText(items, folder);
    };
    const struct {
        const char* name;
        std::string uri;
        std::string resolved;
    } cases[] = {
        {"file URI unchanged", "file:///some/where", "file:///some/where"},
        {"file item", shellText(rootItems(report, false), false), "file://" + report},
        {"folder item in folder form", shellText(rootItems(documents, true), true), "file://" + documents + "/"},
        {"folder item without final slash", shellText(rootItems(documents, true), false), "file://" + documents},
        {"desktop", "shellid:/", "file://" + desktop + "/"},
        {"home", shellText({HOME}, true), "file://" + fixture.home() + "/"},
        {"computer", shellText({COMPUTER}, true), "The ITEMIDLIST does not refer to a path."},
        {"network", shellText({NETWORK}, true), "The ITEMIDLIST does not refer to a path."},
        {"other scheme", "http://host/x", "This type of URI ('http://host/x') is not supported."},
    };
    for (const auto& c : cases) {
        std::string result;
        try {
            result = textOf(resolveShellURI(uriOf(c.uri)));
        } catch (const CException& error) {
            result = utf8Of(error.getMessage());
        }
        EXPECT_EQ(c.resolved, result) << c.name;
    }
    // The refusal is the CURITypeNotSupportedError subtype, so callers can catch it apart from
    // other errors.
    EXPECT_THROW(resolveShellURI(uriOf("http://host/x")), CURITypeNotSupportedError);
}

TEST_F(ShellFolderFixture, ResolvingTheDesktopWithoutDesktopFolderFails) {
    // The desktop resolves to a path only while its folder exists.
    std::filesystem::remove_all(desktop);
    EXPECT_EQ("The ITEMIDLIST does not refer to a path.", errorOf([] { resolveShellURI(uriOf("shellid:/")); }));
}

TEST_F(ShellFolderFixture, SpecialFoldersAndPaths) {
    EXPECT_EQ("shellid:/1f01/", textOf(specialFolderURI(CSIDL_DRIVES)));
    EXPECT_EQ("shellid:/1f02/", textOf(specialFolderURI(CSIDL_NETWORK)));
    EXPECT_EQ("shellid:/", textOf(specialFolderURI(CSIDL_DESKTOP)));
    // The desktop's special list is empty rather than null; a folder id that is not available
    // gives null, as the next checks show.
    EXPECT_TRUE(specialFolderIDList(CSIDL_DESKTOP)->isEmpty());
    // A folder this machine does not have is no URI at all, not the desktop.
    EXPECT_FALSE(specialFolderIDList(0x7e));
    EXPECT_EQ("(null)", textOf(specialFolderURI(0x7e)));

    // A folder name ending in a backslash must keep that backslash in both path forms, with the
    // folder form adding just a '/'.
    const std::string odd = documents + "/ends with\\";
    std::filesystem::create_directories(odd);
    const P<CItemIDList> oddList = idListFromPath(stringFromUTF8(odd.c_str()));
    EXPECT_EQ(odd + "/", utf8Of(pathOfIDList(*oddList, true)));
    EXPECT_EQ(odd, utf8Of(pathOfIDList(*oddList, false)));
    EXPECT_EQ(documents + "/", utf8Of(pathOfIDList(*listOf(rootItems(documents, true)), true)));
    // Computer plus the root volume give "/" whatever the folder flag, while Computer alone has no
    // path.
    EXPECT_EQ("/", utf8Of(pathOfIDList(*listOf({COMPUTER, ROOT_VOLUME}), false)));
    EXPECT_EQ("The ITEMIDLIST does not refer to a path.",
              errorOf([&] { pathOfIDList(*listOf({COMPUTER}), true); }));
    EXPECT_EQ("file://" + documents + "/", textOf(uriOfIDList(*listOf(rootItems(documents, true)), true)));
}

TEST_F(ShellFolderFixture, IconsOfDiskPaths) {
    // Builds file URIs by joining text, so the trailing slash is exactly as written.
    const auto fileURI = [](const std::string& path) { return uriOf("file://" + path); };
    EXPECT_EQ("winsysicon:3", textOf(iconOfPath(fileURI(documents + "/"), false)));
    EXPECT_EQ("winsysicon:4", textOf(iconOfPath(fileURI(documents), true)));
    EXPECT_TRUE(iconOfPath(fileURI(documents + "/report.txt"), false));
    EXPECT_EQ("(null)", textOf(iconOfPath(fileURI(documents + "/missing"), false)));
    // The desktop's disk path gets the same icon as the empty ID list, so the path is treated as
    // the desktop rather than as an ordinary folder.
    EXPECT_EQ(textOf(getIconOfIDList(CItemIDList(), false)), textOf(iconOfPath(fileURI(desktop), false)));
    // An unsupported scheme gives a null icon here, while resolveShellURI throws for the same URI.
    EXPECT_EQ("(null)", textOf(iconOfPath(uriOf("http://host/x"), false)));
}

// The desktop entry reports itself as a folder holding files and folders, with no size, times,
// attributes or type description; every change throws CReadOnlyError, and the message names it
// "desktop" rather than by URI.
TEST_F(ShellFolderFixture, TheDesktopEntryIsReadOnly) {
    const P<CDesktopFileObject> entry = createObject<CDesktopFileObject>(__FILE__, __LINE__);
    EXPECT_TRUE(entry->isFolder());
    EXPECT_TRUE(entry->isContainer());
    EXPECT_FALSE(entry->isFile());
    EXPECT_TRUE(entry->canContainFolders());
    EXPECT_TRUE(entry->canContainFiles());
    EXPECT_EQ("Desktop", utf8Of(entry->getName()));
    EXPECT_EQ("shellid:/", textOf(entry->getURI()));
    EXPECT_EQ(-1, entry->getSize());
    EXPECT_EQ(-1, entry->getLastAccessTimeMicros());
    EXPECT_EQ(-1, entry->getModifiedTimeMicros());
    EXPECT_EQ(-1, entry->getCreatedTimeMicros());
    EXPECT_EQ(0u, entry->getAttributes());
    EXPECT_TRUE(entry->getTypeDescription()->isNull());
    EXPECT_TRUE(entry->getIcon(false));
    EXPECT_EQ("The object desktop is read-only and cannot be changed.",
              errorOf([&] { entry->setAttributes(IFileObject::ATTRIBUTE_HIDDEN); }));
    EXPECT_THROW(entry->setCreatedTimeMicros(0), CReadOnlyError);
}

} // namespace
} // namespace peru::win32
