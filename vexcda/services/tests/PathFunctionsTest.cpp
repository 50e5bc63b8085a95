/*
 * Tests the path and URL conversions, special folders and the UTC time text. FakeHome points HOME
 * and XDG_CONFIG_HOME at a temporary folder whose user-dirs.dirs names Documents, Music and
 * Desktop inside it, so special-folder lookups resolve there while it lives. Most checks are
 * tables pairing an input with the text expected back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "peru/win32/specialFolderIds.h"
#include "servicesTestSupport.h"
#include "vexcda/services/GetUtcTimeText.h"
#include "vexcda/services/pathFunctions.h"
#include "vexcda/services/textConversion.h"

namespace {

// A home folder with Documents, Music and Desktop named in its user-dirs.dirs.
class FakeHome {
public:
    // m_folder is declared before the two environment members, so it exists before their
    // initializers read its path.
    FakeHome()
        : m_home("HOME", m_folder.path().string()), m_config("XDG_CONFIG_HOME", m_folder.file(".config")) {
        for (const char* name : {"Documents", "Music", "Desktop"})
            std::filesystem::create_directories(m_folder.path() / name);
        services_test::writeFile(m_folder.file(".config/user-dirs.dirs"),
                                 "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n"
                                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    }
    std::string path(const char* name) const { return m_folder.file(name); }

private:
    services_test::TempFolder m_folder;
    services_test::ScopedEnvironment m_home;
    services_test::ScopedEnvironment m_config;
};

struct TextCase {
    std::u16string input;
    std::u16string expected;
};

// Spaces and backslashes are percent-encoded, while non-ASCII text stays as it is. Empty text, and
// text with a scheme of two or more letters, come back unchanged.
TEST(EnginePathToUrl, AbsolutePathsBecomeFileUrlsAndUrlsStay) {
    const TextCase cases[] = {
        {u"/home/u/my disc.iso", u"file:///home/u/my%20disc.iso"},
        {u"/home/u/back\\slash/", u"file:///home/u/back%5Cslash/"},
        {u"/a/\u00e4.crvprj", u"file:///a/\u00e4.crvprj"},
        {u"file:///already/url", u"file:///already/url"},
        {u"registry:HKEY_CURRENT_USER/x", u"registry:HKEY_CURRENT_USER/x"},
        {u"", u""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(EnginePathToUrl(c.input).str(), c.expected) << ToUtf8(c.input);
}

TEST(EnginePathToUrl, RelativePathsGoIntoTheDocumentsFolder) {
    FakeHome home;
    const CString folder = GetSpecialFolderPath(peru::win32::CSIDL_PERSONAL, false);
    ASSERT_EQ(ToUtf8(folder), home.path("Documents") + "/");
    // A relative path is joined to the documents folder, which already ends in "/".
    EXPECT_EQ(EnginePathToUrl(u"sub/file.iso"), PathToFileUrl(folder + u"sub/file.iso"));
}

// Escapes decode into the path. A result that would hold an encoded "/", a ".." step or a NUL
// stays as the original URL, and non-file URLs and plain paths pass straight through.
TEST(EngineUrlToPath, FileUrlsBecomePathsAndMalformedOnesStayText) {
    const TextCase cases[] = {
        {u"file:///home/u/my%20disc.iso", u"/home/u/my disc.iso"},
        {u"file:///a/%C3%A4.crvprj", u"/a/\u00e4.crvprj"},
        {u"file:///a/back%5Cslash", u"/a/back\\slash"},
        {u"file:///a/x%2Fy", u"file:///a/x%2Fy"},
        {u"file:///a/%2e%2e/etc/passwd", u"file:///a/%2e%2e/etc/passwd"},
        {u"file:///a/nul%00name", u"file:///a/nul%00name"},
        {u"http://example.org/x", u"http://example.org/x"},
        {u"/plain/path", u"/plain/path"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(EngineUrlToPath(c.input).str(), c.expected) << ToUtf8(c.input);
}

TEST(EngineUrlToPath, RoundTripsEnginePathToUrl) {
    // "#", "?", "%" and non-ASCII names must survive a conversion in both directions.
    for (const char16_t* path : {u"/tmp/a b/c#d.iso", u"/x/%41/y", u"/\u4e2d/\u00e9?.mp3"})
        EXPECT_EQ(EngineUrlToPath(EnginePathToUrl(path)).str(), std::u16string(path));
}

TEST(PathFunctions, FileSystemPathsFileUrlsAndExtensions) {
    EXPECT_TRUE(IsFileSystemPath(u"/home/u/x.iso"));
    EXPECT_TRUE(IsFileSystemPath(u"relative/x.iso"));
    // A one-letter prefix reads as a drive letter, not a scheme.
    EXPECT_TRUE(IsFileSystemPath(u"c:x"));
    EXPECT_FALSE(IsFileSystemPath(u"file:///x.iso"));
    EXPECT_FALSE(IsFileSystemPath(u""));

    EXPECT_EQ(PathToFileUrl(u"/a b/c").str(), u"file:///a%20b/c");
    EXPECT_EQ(PathToFileUrl(u"relative").str(), u"relative");
    EXPECT_EQ(PathToFileUrl(u"").str(), u"");

    const TextCase extensions[] = {
        {u"/a/b.tar.gz", u".gz"}, {u"/a/b", u""}, {u"/a.d/b", u""}, {u"b.", u"."}, {u".hidden", u".hidden"}};
    for (const TextCase& c : extensions) EXPECT_EQ(GetFileExtension(c.input).str(), c.expected) << ToUtf8(c.input);
}

TEST(PathFunctions, PathExistsFollowsTheFileSystem) {
    services_test::TempFolder folder;
    services_test::writeFile(folder.file("a.txt"), "x");
    EXPECT_TRUE(PathExists(FromUtf8(folder.file("a.txt"))));
    EXPECT_TRUE(PathExists(FromUtf8(folder.path().string())));
    EXPECT_FALSE(PathExists(FromUtf8(folder.file("b.txt"))));
    EXPECT_FALSE(PathExists(u""));
}

// Asking with and without the trailing separator differs by exactly one "/", and the desktop id
// resolves to the Desktop folder.
TEST(PathFunctions, SpecialFoldersAndTheProgramFolderEndAsAsked) {
    FakeHome home;
    const CString withSlash = GetSpecialFolderPath(peru::win32::CSIDL_MYMUSIC, false);
    const CString without = GetSpecialFolderPath(peru::win32::CSIDL_MYMUSIC, true);
    ASSERT_EQ(ToUtf8(without), home.path("Music"));
    EXPECT_EQ(withSlash, without + u'/');
    EXPECT_NE(without[without.GetLength() - 1], u'/');
    EXPECT_EQ(ToUtf8(GetSpecialFolderPath(peru::win32::CSIDL_DESKTOP, false)), home.path("Desktop") + "/");

    // The program folder is absolute and ends in "/".
    const CString program = GetProgramFolderPath();
    EXPECT_EQ(program[0], u'/');
    EXPECT_EQ(program[program.GetLength() - 1], u'/');
}

TEST(PathFunctions, UtcTimeTextHasItsFixedForm) {
    // Only the form is checked, since the time itself changes.
    EXPECT_TRUE(std::regex_match(GetUtcTimeText(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
}

} // namespace
