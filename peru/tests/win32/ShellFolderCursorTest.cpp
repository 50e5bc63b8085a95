// Shell entries and the shell folder cursor: on fixture trees for what the
// disk gives, on scripted folders for what the shell may report.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CReadOnlyError.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/CShellFileObject.h"
#include "peru/win32/CShellFolderCursor.h"
#include "peru/win32/localPaths.h"
#include "shellTestSupport.h"

namespace peru::win32 {
namespace {

using test::HomeFixture;
using test::textOf;
using test::utf8Of;

// Tests the shell folder cursor in two ways: on a folder whose listing and attributes are
// scripted, and on real fixture trees under a temporary home. ScriptedFolder stands in for a
// CShellFolder, so the tests can fix which items the shell reports, which attribute queries fail
// and whether listing fails at all. Listed and listAll drain a cursor into comparable records of
// name, URI and folder flag. The fixture tests open cursors from shellid and file URIs, check
// entry data against the disk, and then change the disk under a cursor or through a
// CShellFileObject.
const ShellItemData COMPUTER = specialShellItem(ShellSpecialItem::Computer);
const ShellItemData NETWORK = specialShellItem(ShellSpecialItem::Network);

// Marker in a script's attribute column: getAttributesOf throws for such an entry instead of
// returning bits, so the attribute query fails for just that item.
constexpr uint32_t THROWS = 0xFFFFFFFF;

P<CItemIDList> listOf(const std::vector<ShellItemData>& items) {
    return createObject<CItemIDList>(__FILE__, __LINE__, items);
}

P<IURI> uriOf(const std::string& text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

// Builds the URI through CPathes, the same path-to-URI route the code under test uses, so expected
// URIs compare as text.
P<IURI> fileURI(const std::string& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(stringFromUTF8(path.c_str()));
}

// Returns the message of the CException the action throws, or "(no error)", so a test can check
// both that a call fails and what it says in one EXPECT_EQ.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CException& error) {
        return utf8Of(error.getMessage());
    }
    return "(no error)";
}

// A folder whose listing and attributes the test scripts; names are the
// items' bytes in hexadecimal.
class ScriptedFolder : public CShellFolder {
public:
    // The base gets an empty ID list, so the folder itself never reaches the disk; listable false
    // makes every enumObjects call throw.
    ScriptedFolder(std::vector<std::pair<ShellItemData, uint32_t>> entries, bool listable)
        : CShellFolder(CItemIDList()), m_entries(std::move(entries)), m_listable(listable) {}

    // Gives one single-item list per scripted entry in script order and ignores the listing flags,
    // so any filtering or reordering seen in a test comes from the cursor.
    std::vector<P<CItemIDList>> enumObjects(HWND, uint32_t) override {
        if (!m_listable) throw CError(String("Error enumerating shell folder contents."));
        std::vector<P<CItemIDList>> items;
        for (const auto& entry : m_entries) items.push_back(listOf({entry.first}));
        return items;
    }
    // Looks the item up by its first element; the mask is applied here, so callers only get the
    // bits they asked for, and an item missing from the script throws the same error as a THROWS
    // entry.
    uint32_t getAttributesOf(const CItemIDList& item, uint32_t mask) override {
        for (const auto& entry : m_entries) {
            if (entry.first != item.getItems().at(0)) continue;
            if (entry.second == THROWS) throw CError(String("Error obtaining shell folder item information."));
            return entry.second & mask;
        }
        throw CError(String("Error obtaining shell folder item information."));
    }
    // The flags are ignored: every display name is the hex form of the item's first element.
    String getDisplayNameOf(const CItemIDList& item, uint32_t) override {
        return stringFromUTF8(test::hexOf(item.getItems().at(0)).c_str());
    }

private:
    std::vector<std::pair<ShellItemData, uint32_t>> m_entries;
    bool m_listable;
};

// Only these three fields are compared, so one vector equality checks the order and these fields
// of a whole listing.
struct Listed {
    std::string name;
    std::string uri;
    bool folder;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& entry) {
    return out << entry.name << " " << entry.uri << (entry.folder ? " folder" : "");
}

// Calls next until it returns false, so the cursor is drained afterwards.
std::vector<Listed> listAll(IFileObjectCursor& cursor) {
    std::vector<Listed> entries;
    while (cursor.next()) entries.push_back({utf8Of(cursor.getName()), textOf(cursor.getURI()), cursor.isFolder()});
    return entries;
}

// In the expected list, the entry scripted with no attributes and the THROWS entry are missing,
// Computer and Network come first even though Network is listed second, and the others keep their
// script order; only folders get a trailing slash in their URI.
TEST(ShellFolderCursor, DrivesAndNetworkLeadThenTheRestInListingOrder) {
    const P<ScriptedFolder> folder = createObject<ScriptedFolder>(
        __FILE__, __LINE__,
        std::vector<std::pair<ShellItemData, uint32_t>>{{folderShellItem("a"), SFGAO_FOLDER},
                                                        {NETWORK, SFGAO_FOLDER},
                                                        {fileShellItem("none"), 0},
                                                        {fileShellItem("b"), SFGAO_READONLY},
                                                        {fileShellItem("broken"), THROWS},
                                                        {COMPUTER, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR},
                                                        {folderShellItem("c"), SFGAO_HIDDEN}},
        true);
    CShellFolderCursor cursor{P<CShellFolder>(folder)};
    EXPECT_EQ((std::vector<Listed>{{"1f01", "shellid:/1f01/", true},
                                   {"1f02", "shellid:/1f02/", true},
                                   {"3161", "shellid:/3161/", true},
                                   {"3262", "shellid:/3262", false},
                                   {"3163", "shellid:/3163", false}}),
              listAll(cursor));
    // Once drained, the cursor keeps reporting false instead of starting over.
    EXPECT_FALSE(cursor.next());
}

// Each case scripts one item under one attribute set; the rows show that a browsable folder counts
// as a file and that a folder can contain files only when it also has SFGAO_FILESYSANCESTOR.
TEST(ShellFolderCursor, FlagsOfScriptedItems) {
    const struct {
        const char* name;
        uint32_t attributes;
        bool folder;
        bool canContainFiles;
        uint32_t bits;
    } cases[] = {
        {"folder", SFGAO_FOLDER, true, false, 0},
        {"folder below the file system", SFGAO_FOLDER | SFGAO_FILESYSANCESTOR, true, true, 0},
        {"browsable folder", SFGAO_FOLDER | SFGAO_BROWSABLE | SFGAO_FILESYSANCESTOR, false, false, 0},
        {"hidden read-only file", SFGAO_HIDDEN | SFGAO_READONLY, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const P<ScriptedFolder> folder = createObject<ScriptedFolder>(
            __FILE__, __LINE__, std::vector<std::pair<ShellItemData, uint32_t>>{{folderShellItem("x"), c.attributes}},
            true);
        CShellFolderCursor cursor{P<CShellFolder>(folder)};
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(c.folder, cursor.isFolder());
        // For these items, being a container and being able to contain folders both follow the
        // folder flag.
        EXPECT_EQ(c.folder, cursor.isContainer());
        EXPECT_EQ(!c.folder, cursor.isFile());
        EXPECT_EQ(c.folder, cursor.canContainFolders());
        EXPECT_EQ(c.canContainFiles, cursor.canContainFiles());
        // bits is the expected value of the cursor's own attribute word, which is not the same as
        // the shell's SFGAO bits.
        EXPECT_EQ(c.bits, cursor.getAttributes());
    }
}

// A folder whose enumObjects throws gives an empty cursor instead of passing the error to the
// caller.
TEST(ShellFolderCursor, AFolderThatCannotBeListedIsEmpty) {
    const P<ScriptedFolder> folder = createObject<ScriptedFolder>(
        __FILE__, __LINE__, std::vector<std::pair<ShellItemData, uint32_t>>{{folderShellItem("x"), SFGAO_FOLDER}},
        false);
    CShellFolderCursor cursor{P<CShellFolder>(folder)};
    EXPECT_FALSE(cursor.next());

    HomeFixture fixture;
    const std::string gone = fixture.folder("gone");
    // Creates the shell URI while the folder still exists; once it is removed, opening the cursor
    // still succeeds and it just lists nothing.
    const P<IURI> goneURI = uriOf(shellURIText(*shellItemsOfPath(gone, true), true));
    std::filesystem::remove(gone);
    CShellFolderCursor onDisk{goneURI};
    EXPECT_FALSE(onDisk.next());
}

// Each failure happens in the constructor: an unknown scheme, a shell URI that names a file, and a
// file URI that names no existing path.
TEST(ShellFolderCursor, UnsupportedOrUnboundURIsFailAtOpening) {
    HomeFixture fixture;
    const std::string file = fixture.home() + "/plain.txt";
    test::writeFile(file, "x");
    EXPECT_EQ("This type of URI ('http://host/') is not supported.",
              errorOf([] { CShellFolderCursor cursor{uriOf("http://host/")}; }));
    EXPECT_EQ("Error binding to shell folder.",
              errorOf([&] { CShellFolderCursor cursor{uriOf(shellURIText(*shellItemsOfPath(file, false), false))}; }));
    // The message includes the path as given and a numeric result from the failed parse.
    EXPECT_EQ("Error obtaining ITEMIDLIST from path or name:" + fixture.home() + "/missing/ result:-2147024894",
              errorOf([&] { CShellFolderCursor cursor{fileURI(fixture.home() + "/missing/")}; }));
}

// Sets up a home whose user-dirs file points the desktop at a Desktop folder holding one file, so
// the desktop listing has a known disk part.
class ShellEntriesFixture : public ::testing::Test {
protected:
    ShellEntriesFixture() {
        desktop = fixture.folder("Desktop");
        fixture.userDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        test::writeFile(desktop + "/note.txt", "hello");
    }

    HomeFixture fixture;
    std::string desktop;
};

// Home is shown by its file URI, while Computer, Network and Trash keep shellid URIs; the
// desktop's own file follows the virtual items.
TEST_F(ShellEntriesFixture, TheDesktopCursorListsDrivesNetworkThenTheOthers) {
    CShellFolderCursor cursor{uriOf("shellid:/")};
    EXPECT_EQ((std::vector<Listed>{{"Computer", "shellid:/1f01/", true},
                                   {"Network", "shellid:/1f02/", true},
                                   {"Home", textOf(fileURI(fixture.home() + "/")), true},
                                   {"Trash", "shellid:/1f04/", true},
                                   {"note.txt", textOf(fileURI(desktop + "/note.txt")), false}}),
              listAll(cursor));
}

// Uses the first desktop entry, Computer, as a virtual item with no disk path behind it.
TEST_F(ShellEntriesFixture, AVirtualItemHasNoSizeTimesOrChanges) {
    CShellFolderCursor cursor{uriOf("shellid:/")};
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ("shellid:/1f01/", textOf(cursor.getURI()));
    EXPECT_FALSE(cursor.getFileURI());
    // The value -1 stands for no size or time being available, not a zero value.
    EXPECT_EQ(-1, cursor.getSize());
    EXPECT_EQ(-1, cursor.getLastAccessTimeMicros());
    EXPECT_EQ(-1, cursor.getModifiedTimeMicros());
    EXPECT_EQ(-1, cursor.getCreatedTimeMicros());
    EXPECT_TRUE(cursor.canContainFiles());
    // The message names the item by its shellid URI.
    EXPECT_EQ("The object shellid:/1f01/ is read-only and cannot be changed.",
              errorOf([&] { cursor.setAttributes(IFileObject::ATTRIBUTE_READ_ONLY); }));
    EXPECT_THROW(cursor.setCreatedTimeMicros(1), CReadOnlyError);
    EXPECT_EQ("System Folder", utf8Of(cursor.getTypeDescription()));
    const P<IURI> icon = cursor.getIcon(false);
    ASSERT_TRUE(icon);
    // A second call returns the same icon object, so the icon is looked up once per entry and then
    // kept.
    EXPECT_EQ(icon.get(), cursor.getIcon(false).get());

    // The sub cursor lists Computer's contents, where the root volume comes first with the name
    // "/".
    const P<IFileObjectCursor> drives = cursor.createSubCursor();
    ASSERT_TRUE(drives->next());
    EXPECT_EQ("/", utf8Of(drives->getName()));
    EXPECT_EQ("file:///", textOf(drives->getURI()));
}

// Names that paths, URIs and item bytes must carry unchanged.
class AwkwardNamesFixture : public ShellEntriesFixture {
protected:
    // Each ordinary file holds its own name as content, so an entry's expected size is the byte
    // length of its name; the hidden file is empty and the subfolder holds one folder.
    AwkwardNamesFixture() {
        folder = fixture.folder("awkward");
        for (const std::string& name : {unicode, backslash, longest}) test::writeFile(folder + "/" + name, name);
        test::writeFile(folder + "/" + hidden, "");
        std::filesystem::create_directories(folder + "/" + subfolder + "/" + unicode);
    }

    std::string folder;
    const std::string unicode = "\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb8" "d" "\xc3\xa9" " " "\xe2\x82\xac";
    const std::string backslash = "back\\slash\\";
    const std::string hidden = ".hidden";
    const std::string subfolder = "sub folder";
    // 255 bytes: the longest name a Linux file system takes.
    const std::string longest = [] {
        std::string name;
        // 127 two-byte UTF-8 characters plus "x" make 255 bytes, which the test then asserts.
        for (int i = 0; i < 127; ++i) name += "\xc3\xa9";
        return name + "x";
    }();
};

TEST_F(AwkwardNamesFixture, EntriesKeepTheirNamesPathsAndSizes) {
    // Checks that the name really reaches the limit before the listing depends on it.
    ASSERT_EQ(255u, longest.size());
    CShellFolderCursor cursor{fileURI(folder + "/")};
    std::map<std::string, std::string> uris;
    while (cursor.next()) {
        const std::string name = utf8Of(cursor.getName());
        SCOPED_TRACE(name);
        const bool isSub = name == subfolder;
        // Only the folder's local path ends with a slash, matching the folder form of its URI.
        EXPECT_EQ(folder + "/" + name + (isSub ? "/" : ""), localPathOf(cursor.getURI().get()));
        EXPECT_EQ(isSub, cursor.isFolder());
        EXPECT_EQ(name == hidden ? IFileObject::ATTRIBUTE_HIDDEN : 0u, cursor.getAttributes());
        if (!isSub) {
            // Skips the size check for the subfolder, since only files have a size derived from
            // their content.
            EXPECT_EQ(name == hidden ? 0 : static_cast<int64_t>(name.size()), cursor.getSize());
        }
        EXPECT_GT(cursor.getModifiedTimeMicros(), 0);
        uris[name] = textOf(cursor.getShellURI());
    }
    // The map keeps names in byte order, so the ASCII names come first and the two multibyte names
    // come last; this checks that exactly these five entries were listed, whatever order the
    // cursor used.
    EXPECT_EQ((std::vector<std::string>{hidden, backslash, subfolder, unicode, longest}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : uris) names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        return names;
    }());
    // The "shellid" URIs name the same entries when read back from text.
    for (const auto& [name, uri] : uris) {
        SCOPED_TRACE(name);
        // The parent part is bound as a folder and the last item names the entry inside it, the
        // same split a caller would make to rebuild an entry from a stored URI.
        const P<CItemIDList> list = idListFromShellURI(uriOf(uri));
        P<CItemIDList> parent;
        P<CItemIDList> last;
        list->splitLast(parent, last);
        const P<CShellFileObject> entry = createObject<CShellFileObject>(
            __FILE__, __LINE__, createObject<CShellFolder>(__FILE__, __LINE__, *parent), *last);
        EXPECT_EQ(name, utf8Of(entry->getName()));
        EXPECT_EQ(uri, textOf(entry->getShellURI()));
    }
    // The subfolder's shell URI has the form the helper builds for that path on the root volume.
    EXPECT_EQ(test::rootVolumeShellText(folder + "/" + subfolder), uris[subfolder]);
}

TEST_F(AwkwardNamesFixture, SubCursorsListTheChosenFolder) {
    // Opens the cursor from the folder's shellid URI rather than a file URI, so the shell route
    // gets sub cursors too.
    CShellFolderCursor cursor{uriOf(shellURIText(*shellItemsOfPath(folder, true), true))};
    bool found = false;
    while (cursor.next()) {
        if (utf8Of(cursor.getName()) != subfolder) continue;
        found = true;
        // The sub cursor belongs to the current entry, so it is made while the cursor is still on
        // the subfolder.
        const P<IFileObjectCursor> children = cursor.createSubCursor();
        ASSERT_TRUE(children->next());
        EXPECT_EQ(unicode, utf8Of(children->getName()));
        EXPECT_TRUE(children->isFolder());
        EXPECT_FALSE(children->next());
    }
    EXPECT_TRUE(found);
}

// Files removed after the cursor is opened but before the first next are missing from the result,
// and no error is raised.
TEST_F(AwkwardNamesFixture, EntriesThatVanishBeforeTheFirstNextArePassedOver) {
    CShellFolderCursor cursor{fileURI(folder + "/")};
    std::filesystem::remove(folder + "/" + unicode);
    std::filesystem::remove(folder + "/" + longest);
    std::vector<std::string> names;
    while (cursor.next()) names.push_back(utf8Of(cursor.getName()));
    EXPECT_EQ((std::vector<std::string>{hidden, backslash, subfolder}), names);
}

TEST_F(AwkwardNamesFixture, ChangesReachTheDisk) {
    // Binds the awkward folder from its disk items and addresses the unicode file inside it by a
    // single file item.
    const P<CShellFileObject> entry = createObject<CShellFileObject>(
        __FILE__, __LINE__, createObject<CShellFolder>(__FILE__, __LINE__, *listOf(*shellItemsOfPath(folder, true))),
        *listOf({fileShellItem(unicode)}));
    const std::string path = folder + "/" + unicode;
    entry->setAttributes(IFileObject::ATTRIBUTE_READ_ONLY);
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    // Read-only clears every write bit of the file mode, not only the owner's.
    EXPECT_EQ(0u, info.st_mode & 0222);
    EXPECT_EQ(IFileObject::ATTRIBUTE_READ_ONLY, entry->getAttributes());
    entry->setAttributes(0);
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    // Clearing the read-only attribute gives the owner write access again.
    EXPECT_NE(0u, info.st_mode & 0200);

    const int64_t created = entry->getCreatedTimeMicros();
    EXPECT_GT(created, 0);
    // The creation time is moved back one second (1000000 microseconds) and must read back
    // exactly.
    entry->setCreatedTimeMicros(created - 1000000);
    EXPECT_EQ(created - 1000000, entry->getCreatedTimeMicros());
    std::filesystem::remove(path);
    // Once the file is gone, changing it throws instead of doing nothing.
    EXPECT_THROW(entry->setAttributes(0), CException);
}

} // namespace
} // namespace peru::win32
