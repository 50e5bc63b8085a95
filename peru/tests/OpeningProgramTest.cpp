// The program that opens a file: the desktop's default application for the
// file's MIME type, found through the XDG association lists and desktop files
// of a small tree built by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "peru/ISystem.h"
#include "peru/IURI.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::test {
namespace {

// The members are initialized in declaration order, so the temporary folder exists before the
// environment variables are pointed into it. XDG config, data and PATH lookups then see only the
// tree the test writes.
class OpeningProgramTest : public ::testing::Test {
protected:
    // Creates missing parent folders first; for executable files it sets mode 0755 (owner read,
    // write and execute; others read and execute), which the lookup needs in order to accept a
    // program.
    void write(const std::string& relative, const std::string& text, bool executable = false) {
        const std::filesystem::path path = folder.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        if (executable) ::chmod(path.c_str(), 0755);
    }

    // The program path for a file name, "" for null.
    std::string programFor(const std::string& fileName) {
        // The file itself is never created, so the result depends only on the name; "SONG.MP3" and
        // "song.mp3" give the same program.
        P<IURI> program = getGlobalObject<ISystem>()->getOpeningProgram(fileURI((folder.path() / fileName).string()));
        if (!program) return {};
        const String path = toUTF8String(getGlobalObject<ISystem>()->uriToPath(program, false));
        return static_cast<const char*>(path.getData());
    }

    TempFolder folder;
    // Setting XDG_CONFIG_HOME and XDG_CONFIG_DIRS here also keeps any mimeapps.list outside the
    // temporary tree out of the lookup.
    ScopedEnvironmentVariable config{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    ScopedEnvironmentVariable configDirs{"XDG_CONFIG_DIRS", (folder.path() / "etc").string()};
    ScopedEnvironmentVariable data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    ScopedEnvironmentVariable dataDirs{"XDG_DATA_DIRS", (folder.path() / "share").string()};
    ScopedEnvironmentVariable path{"PATH", (folder.path() / "bin").string()};
};

// For song.mp3, config's default list is tried in order: gone.desktop does not exist,
// broken.desktop runs a program not on PATH, so player.desktop wins; the Added Associations line
// and etc's default are not used. vendor-viewer.desktop resolves to
// applications/vendor/viewer.desktop and its quoted Exec. notes.txt comes from defaults.list, and
// its Exec is read from [Desktop Entry], not the action section.
TEST_F(OpeningProgramTest, TheFirstUsableDefaultApplicationOfTheTypeOpensTheFile) {
    write("bin/player", "", true);
    write("bin/viewer", "", true);
    write("opt/editor", "", true);
    write("share/applications/player.desktop", "[Desktop Entry]\nName=Player\nExec=player %U\n");
    write("share/applications/vendor/viewer.desktop", "[Desktop Entry]\nExec=\"viewer\" --new %f\n");
    write("data/applications/editor.desktop",
          "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nExec=" + (folder.path() / "opt/editor").string() + " %f\n");
    write("data/applications/broken.desktop", "[Desktop Entry]\nExec=missing-program %f\n");
    write("config/mimeapps.list", "[Added Associations]\naudio/mpeg=editor.desktop\n"
                                  "[Default Applications]\naudio/mpeg=gone.desktop;broken.desktop;player.desktop;\n");
    write("etc/mimeapps.list", "[Default Applications]\naudio/mpeg=editor.desktop\nimage/png=vendor-viewer.desktop\n");
    write("share/applications/defaults.list", "[Default Applications]\ntext/plain=editor.desktop\n");

    struct Case {
        const char* file;
        std::string program;
    };
    const Case cases[] = {
        {"song.mp3", (folder.path() / "bin/player").string()},
        {"SONG.MP3", (folder.path() / "bin/player").string()},
        {"picture.png", (folder.path() / "bin/viewer").string()},
        {"notes.txt", (folder.path() / "opt/editor").string()},
        {"archive.unknownextension", ""},
        {"no-extension", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.program, programFor(c.file));
    }
}

// The entry's relative path would reach a desktop file outside every applications folder, so no
// program is found, even though player exists and can run.
TEST_F(OpeningProgramTest, EntriesThatLeaveTheApplicationFoldersAreIgnored) {
    write("bin/player", "", true);
    write("player.desktop", "[Desktop Entry]\nExec=player %U\n");
    write("config/mimeapps.list", "[Default Applications]\naudio/mpeg=../../player.desktop;\n");
    EXPECT_EQ("", programFor("song.mp3"));
}

// player is on PATH but is written without execute permission, so its desktop entry gives no
// program.
TEST_F(OpeningProgramTest, ProgramsThatCannotRunGiveNull) {
    write("bin/player", "", false);
    write("share/applications/player.desktop", "[Desktop Entry]\nExec=player %U\n");
    write("config/mimeapps.list", "[Default Applications]\naudio/mpeg=player.desktop\n");
    EXPECT_EQ("", programFor("song.mp3"));
}

} // namespace
} // namespace peru::test
