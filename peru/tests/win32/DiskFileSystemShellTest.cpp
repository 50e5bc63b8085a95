// The disk file system's shell operations: shell cursors, entries and path
// URIs of "shellid" URIs, and disk cursors for them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/shellNamespace.h"
#include "shellTestSupport.h"

namespace peru::win32 {
namespace {

using test::HomeFixture;
using test::textOf;
using test::utf8Of;

// Parses UTF-8 text as a URI, for example a shellid: text from shellText.
P<IURI> uriOf(const std::string& text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

// File URI of a local path, produced by the same CPathes conversion the expected entries are
// compared against.
P<IURI> fileURI(const std::string& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(stringFromUTF8(path.c_str()));
}

// Runs the action and returns the message of any CException it throws, or "(no error)", so tests
// can compare messages as text.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CException& error) {
        return utf8Of(error.getMessage());
    }
    return "(no error)";
}

class DiskFileSystemShell : public ::testing::Test {
protected:
    // Sets up a home with a Desktop folder that user-dirs names as the desktop, and a data folder
    // holding a.txt (3 bytes), b.iso and the subfolder inner.
    DiskFileSystemShell() {
        desktop = fixture.folder("Desktop");
        fixture.userDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        data = fixture.folder("data");
        test::writeFile(data + "/a.txt", "aaa");
        test::writeFile(data + "/b.iso", "b");
        std::filesystem::create_directories(data + "/inner");
    }

    // Shell URI text for a local path, built from its shell items; folder tells whether the last
    // item is a folder.
    std::string shellText(const std::string& path, bool folder) const {
        return shellURIText(*shellItemsOfPath(path, folder), folder);
    }

    HomeFixture fixture;
    std::string desktop;
    std::string data;
    P<CFileSystem> fileSystem = createObject<CFileSystem>(__FILE__, __LINE__);
};

// The root lists 1f01 and then 1f02 first. A folder's cursor then gives its children by name, in
// the order checked.
TEST_F(DiskFileSystemShell, ShellCursorsListTheNamespace) {
    const P<IFileObjectCursor> cursor = fileSystem->createShellCursor(uriOf("shellid:/"));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ("shellid:/1f01/", textOf(cursor->getURI()));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ("shellid:/1f02/", textOf(cursor->getURI()));

    const P<IFileObjectCursor> files = fileSystem->createShellCursor(uriOf(shellText(data, true)));
    std::vector<std::string> names;
    while (files->next()) names.push_back(utf8Of(files->getName()));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.iso", "inner"}), names);
}

// The disk cursor accepts a shell URI only if it resolves to a path. Here the data folder filtered
// by "*.txt" yields only a.txt as a file URI, 1f01 raises an error, and http is rejected as
// unsupported.
TEST_F(DiskFileSystemShell, DiskCursorsTakeShellURIsWithAPath) {
    const P<IFileObjectCursor> cursor = fileSystem->createCursor(uriOf(shellText(data, true)), String("*.txt"));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(textOf(fileURI(data + "/a.txt")), textOf(cursor->getURI()));
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ("The ITEMIDLIST does not refer to a path.",
              errorOf([&] { fileSystem->createCursor(uriOf("shellid:/1f01/"), String()); }));
    EXPECT_THROW(fileSystem->createCursor(uriOf("http://host/"), String()), CURITypeNotSupportedError);
}

// The root and 1f01 keep their shell URIs as entry URIs. A file or folder resolves to its file
// URI, a folder with a trailing slash, and 1f03 resolves to the home folder.
TEST_F(DiskFileSystemShell, FileObjectsOfShellURIs) {
    const struct {
        const char* name;
        std::string uri;
        std::string entryName;
        std::string entryURI;
        bool folder;
    } cases[] = {
        {"desktop", "shellid:/", "Desktop", "shellid:/", true},
        {"computer", "shellid:/1f01/", "Computer", "shellid:/1f01/", true},
        {"file", shellText(data + "/a.txt", false), "a.txt", textOf(fileURI(data + "/a.txt")), false},
        {"folder", shellText(data + "/inner", true), "inner", textOf(fileURI(data + "/inner/")), true},
        {"home", "shellid:/1f03/", "Home", textOf(fileURI(fixture.home() + "/")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const P<IFileObject> entry = fileSystem->getFileObject(uriOf(c.uri));
        EXPECT_EQ(c.entryName, utf8Of(entry->getName()));
        EXPECT_EQ(c.entryURI, textOf(entry->getURI()));
        EXPECT_EQ(c.folder, entry->isFolder());
    }
    // The size 3 is that of a.txt, which holds "aaa". A vanished file fails while reading item
    // information, and an extra segment below a file's item fails when binding.
    EXPECT_EQ(3, fileSystem->getFileObject(uriOf(shellText(data + "/a.txt", false)))->getSize());
    EXPECT_EQ("Error obtaining shell folder item information.",
              errorOf([&] { fileSystem->getFileObject(uriOf(shellText(data + "/gone.txt", false))); }));
    EXPECT_EQ("Error binding to shell folder.",
              errorOf([&] { fileSystem->getFileObject(uriOf(shellText(data + "/a.txt", false) + "/3278")); }));
}

TEST_F(DiskFileSystemShell, PathURIsOfShellURIs) {
    // Collects each path URI as UTF-8 text, root first.
    const auto texts = [&](const std::string& uri) {
        std::vector<std::string> result;
        const P<IConstArray> uris = fileSystem->getPathURIs(uriOf(uri));
        for (int32_t i = 0; i < uris->getSize(); ++i) result.push_back(utf8Of(cast<IURI>(uris->get(i))->toUTF8String()));
        return result;
    };
    std::vector<std::string> expected{"shellid:/", "shellid:/1f01/", "file:///"};
    std::string prefix;
    std::string rest = (data + "/inner").substr(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        prefix += "/" + rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        expected.push_back(textOf(fileURI(prefix + "/")));
    }
    EXPECT_EQ(expected, texts(shellText(data + "/inner", true)));
    EXPECT_EQ((std::vector<std::string>{"shellid:/", textOf(fileURI(fixture.home() + "/")),
                                        textOf(fileURI(fixture.home() + "/data/"))}),
              texts("shellid:/1f03/" + test::hexOf(folderShellItem("data")) + "/"));
    // 1f02 gives the root and itself, and the root gives only itself.
    EXPECT_EQ((std::vector<std::string>{"shellid:/", "shellid:/1f02/"}), texts("shellid:/1f02/"));
    EXPECT_EQ((std::vector<std::string>{"shellid:/"}), texts("shellid:/"));
}

TEST_F(DiskFileSystemShell, ShellURITextsSurviveANewFileSystem) {
    // The text as favorites keep it, written out independently of the code.
    const std::string stored = test::rootVolumeShellText(data + "/inner");
    EXPECT_EQ(stored, shellText(data + "/inner", true));
    // A second, fresh file system must resolve the stored text too, so a shell URI text does not
    // depend on the instance that made it.
    const P<CFileSystem> later = createObject<CFileSystem>(__FILE__, __LINE__);
    const P<IFileObject> entry = later->getFileObject(uriOf(stored));
    EXPECT_EQ("inner", utf8Of(entry->getName()));
    EXPECT_EQ(textOf(fileURI(data + "/inner/")), textOf(entry->getURI()));
}

} // namespace
} // namespace peru::win32
