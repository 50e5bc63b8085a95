// The user's and the machine's folders of the system object over a fixture
// home with its own "user-dirs.dirs".

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "peru/win32/specialFolderIds.h"
#include "shellTestSupport.h"
#include "peru/win32/userFolders.h"

namespace peru::win32 {
namespace {

using test::HomeFixture;
using test::textOf;

std::string fileText(const std::string& path) { return "file://" + path; }

// Desktop, documents, music and a public folder exist; pictures is named but
// missing, videos is switched off.
struct SpecialFolders : ::testing::Test {
    // Folders are created before user-dirs is written. The file mixes $HOME and ${HOME}, a
    // trailing slash, a comment line and an absolute public path. Videos pointing at the bare home
    // counts as switched off.
    SpecialFolders() {
        desktop = fixture.folder("Desktop");
        documents = fixture.folder("My Docs");
        music = fixture.folder("Music");
        publicShare = fixture.folder("Public");
        fixture.userDirs("# written by xdg-user-dirs-update\n"
                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                         "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
                         "XDG_MUSIC_DIR=\"${HOME}/Music/\"\n"
                         "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                         "XDG_VIDEOS_DIR=\"$HOME/\"\n"
                         "XDG_PUBLICSHARE_DIR=\"" + publicShare + "\"\n");
    }
    // The fixture is a member, so it is built before the constructor body creates folders inside
    // it.
    HomeFixture fixture;
    std::string desktop, documents, music, publicShare;
};

// Kinds are passed as plain numbers. A kind that is switched off, missing on disk, unset or out of
// range, including -1 and 12, falls back to documents.
TEST_F(SpecialFolders, UserFolderOfEveryKindFallsBackToDocuments) {
    // The documents folder name has a space, so its expected URI spells %20 rather than going
    // through fileText.
    const std::string docs = fileText(fixture.home() + "/My%20Docs/");
    const struct {
        int32_t kind;
        std::string expected;
    } cases[] = {
        {0, docs},
        {1, fileText(music + "/")},
        {2, docs},  // switched off
        {3, docs},  // named, but the folder is missing
        {4, docs},
        {5, docs},  // no autostart folder
        {6, fileText(publicShare + "/")},
        {7, fileText(publicShare + "/")},
        {8, fileText(publicShare + "/")},
        {9, fileText(fixture.home() + "/")},
        {10, "shellid:/1f02/"},
        {11, "shellid:/1f01/"},
        {-1, docs},
        {12, docs},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(textOf(test::win32System().getUserFolder(entry.kind)), entry.expected) << entry.kind;
    }
}

// Folders on the root volume come back as shell item text. Kind 8 alone keeps a file URI, and
// kinds 10 and 11, whose user folder is a special item, fall back to documents.
TEST_F(SpecialFolders, UserShellFolderIsAShellItemExceptForKindEight) {
    const std::string docs = test::rootVolumeShellText(documents);
    const struct {
        int32_t kind;
        std::string expected;
    } cases[] = {
        {0, docs},
        {1, test::rootVolumeShellText(music)},
        {3, docs},
        {4, docs},
        {6, test::rootVolumeShellText(publicShare)},
        {8, fileText(publicShare + "/")},
        {9, test::rootVolumeShellText(fixture.home())},
        {10, docs},
        {11, docs},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(textOf(test::win32System().getUserShellFolder(entry.kind)), entry.expected) << entry.kind;
    }
}

// Kind 5 falls back to documents only while the autostart folder is missing. Creating it under
// .config makes it the answer.
TEST_F(SpecialFolders, AutostartFolderOnceItExists) {
    const std::string autostart = fixture.folder(".config/autostart");
    EXPECT_EQ(textOf(test::win32System().getUserFolder(5)), fileText(autostart + "/"));
}

TEST_F(SpecialFolders, DesktopFolderAndTheDesktopItem) {
    EXPECT_EQ(textOf(test::win32System().getDesktopFolder()), fileText(desktop + "/"));
    // The namespace's root has the desktop folder's path.
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(CSIDL_DESKTOP)), fileText(desktop + "/"));
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(CSIDL_DRIVES)), "shellid:/1f01/");
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(CSIDL_NETWORK)), "shellid:/1f02/");
    // An unknown folder number gives no URI, which textOf prints as "(null)".
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(0x7f)), "(null)");
    // Flags above the folder number do not change the folder.
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(CSIDL_DRIVES | 0x8000)), "shellid:/1f01/");
}

// Without user-dirs, documents and pictures fall back to home. There is no desktop folder, so
// CSIDL_DESKTOP gives the bare namespace root instead of a file URI.
TEST(SpecialFoldersWithoutUserDirs, DocumentsAreTheHomeAndThereIsNoDesktop) {
    HomeFixture fixture;
    const std::string home = fileText(fixture.home() + "/");
    EXPECT_EQ(textOf(test::win32System().getUserFolder(0)), home);
    EXPECT_EQ(textOf(test::win32System().getUserFolder(3)), home);
    EXPECT_EQ(textOf(test::win32System().getDesktopFolder()), "(null)");
    EXPECT_EQ(textOf(test::win32System().getSpecialFolderURI(CSIDL_DESKTOP)), "shellid:/");
    EXPECT_EQ(textOf(test::win32System().getUserShellFolder(0)), test::rootVolumeShellText(fixture.home()));
}

// The defaults are .local/share, .config and .cache under home. Each one yields to its XDG
// variable only when that value is absolute.
TEST(SpecialFoldersBase, XdgBaseVariablesAndTheirDefaults) {
    HomeFixture fixture;
    IWin32System& system = test::win32System();
    const std::string home = fixture.home();
    EXPECT_EQ(textOf(system.getLocalAppDataFolder()), fileText(home + "/.local/share/"));
    EXPECT_EQ(textOf(system.getSpecialFolderURI(CSIDL_APPDATA)), fileText(home + "/.config/"));
    EXPECT_EQ(textOf(system.getSpecialFolderURI(CSIDL_INTERNET_CACHE)), fileText(home + "/.cache/"));
    {
        // One value has a trailing slash and the other does not. Both results end in exactly one
        // slash.
        test::ScopedEnvironmentVariable data("XDG_DATA_HOME", fixture.temp() + "/data/");
        test::ScopedEnvironmentVariable cache("XDG_CACHE_HOME", fixture.temp() + "/cache");
        EXPECT_EQ(textOf(system.getLocalAppDataFolder()), fileText(fixture.temp() + "/data/"));
        EXPECT_EQ(textOf(system.getSpecialFolderURI(CSIDL_LOCAL_APPDATA)), fileText(fixture.temp() + "/data/"));
        // The burn area lives under corvane/burn inside the cache folder, so it follows
        // XDG_CACHE_HOME.
        EXPECT_EQ(textOf(system.getSpecialFolderURI(CSIDL_CDBURN_AREA)),
                  fileText(fixture.temp() + "/cache/corvane/burn/"));
    }
    {
        // XDG wants absolute paths: a relative one counts as unset.
        test::ScopedEnvironmentVariable data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(textOf(system.getLocalAppDataFolder()), fileText(home + "/.local/share/"));
    }
    {
        // The user-dirs file follows XDG_CONFIG_HOME.
        test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", fixture.temp() + "/config");
        std::filesystem::create_directories(fixture.temp() + "/config");
        const std::string pictures = fixture.folder("Pics");
        test::writeFile(fixture.temp() + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
        // Kind 3, which fell back to documents in the fixture, now finds Pics through the
        // user-dirs file under XDG_CONFIG_HOME.
        EXPECT_EQ(textOf(system.getUserFolder(3)), fileText(pictures + "/"));
    }
}

// The Windows folder maps to /usr and the system folder to /usr/lib, independent of the fixture
// home.
TEST(SpecialFoldersMachine, WindowsTempAndCurrentFolders) {
    HomeFixture fixture;
    IWin32System& system = test::win32System();
    EXPECT_EQ(textOf(system.getWindowsFolder()), "file:///usr/");
    EXPECT_EQ(textOf(system.getSpecialFolderURI(CSIDL_SYSTEM)), "file:///usr/lib/");
    {
        // Longer than any first guess at a buffer: the whole path comes back.
        const std::string longPath = fixture.temp() + "/" + std::string(220, 't');
        test::ScopedEnvironmentVariable tmp("TMPDIR", longPath);
        // The long temp path still gains its trailing slash.
        EXPECT_EQ(textOf(system.getTempFolder()), fileText(longPath + "/"));
    }
    {
        // An empty TMPDIR counts as unset and falls back to /tmp.
        test::ScopedEnvironmentVariable tmp("TMPDIR", "");
        EXPECT_EQ(textOf(system.getTempFolder()), "file:///tmp/");
    }
    const std::string current = std::filesystem::current_path().string();
    // The root folder already ends in a slash, so only other current folders get one appended.
    EXPECT_EQ(textOf(system.getCurrentFolder()), fileText(current == "/" ? "/" : current + "/"));
}

// Each line is parsed with /h as home. A value must be absolute after expanding $HOME or ${HOME},
// and it is normalized with any trailing slash removed. A value that is only the home folder
// switches the key off. An unterminated quote, a commented line or a space before '=' leaves the
// key unset.
TEST(UserDirsParser, ValuesAndTheirFaults) {
    const struct {
        const char* line;
        const char* expected;  // nullptr: the key is not set
    } cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Music\"", "/h/Music"},
        {"XDG_MUSIC_DIR=\"${HOME}/Music\"", "/h/Music"},
        {"  XDG_MUSIC_DIR=\"$HOME/Music\"  # trailing", "/h/Music"},
        {"XDG_MUSIC_DIR=\"/srv/music/\"", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME/My \\\"Best\\\" Music\"", "/h/My \"Best\" Music"},
        {"XDG_MUSIC_DIR=$HOME/Music", "/h/Music"},
        {"XDG_MUSIC_DIR=\"$HOME/./a/../Music\"", "/h/Music"},
        {"XDG_MUSIC_DIR=\"$HOME\"", nullptr},
        {"XDG_MUSIC_DIR=\"$HOME/\"", nullptr},
        {"XDG_MUSIC_DIR=\"Music\"", nullptr},
        {"XDG_MUSIC_DIR=\"$HOMEMusic\"", nullptr},
        {"XDG_MUSIC_DIR=\"$HOME/Music", nullptr},
        {"XDG_MUSIC_DIR=\"\"", nullptr},
        {"# XDG_MUSIC_DIR=\"$HOME/Music\"", nullptr},
        {"XDG_MUSIC_DIR =\"$HOME/Music\"", nullptr},
    };
    for (const auto& entry : cases) {
        // The result maps keys to folder paths, and only lines that pass every rule get an entry.
        const auto folders = parseUserDirs(entry.line, "/h");
        const auto found = folders.find("XDG_MUSIC_DIR");
        if (entry.expected) {
            ASSERT_NE(found, folders.end()) << entry.line;
            EXPECT_EQ(found->second, entry.expected) << entry.line;
        } else {
            EXPECT_EQ(found, folders.end()) << entry.line;
        }
    }
    // A later line wins, also when it switches the folder off.
    EXPECT_EQ(parseUserDirs("A=\"/x\"\nA=\"/y\"\n", "/h").at("A"), "/y");
    EXPECT_EQ(parseUserDirs("A=\"/x\"\nA=\"$HOME\"\n", "/h").count("A"), 0u);
    // Without a home folder, "$HOME" values mean nothing.
    EXPECT_EQ(parseUserDirs("A=\"$HOME/x\"\n", "").count("A"), 0u);
}

} // namespace
} // namespace peru::win32
