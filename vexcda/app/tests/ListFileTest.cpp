// "-audiocd" and "-datacd" with list files: the entries in order, and the
// list deleted only when it is a regular file in the temporary folder.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "appTestSupport.h"
#include "listFileTestSupport.h"
#include "vexcda/app/listFiles.h"

namespace {

namespace fs = std::filesystem;
using vexcda::test::parsedApp;
using vexcda::test::writeListFile;

// The temporary folder of the program is TMPDIR, here a folder of the test.
class ListFile : public testing::Test {
protected:
    ListFile() {
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        fs::create_directories(temporary());
        fs::create_directories(elsewhere());
        setenv("TMPDIR", temporary().c_str(), 1);
    }
    ~ListFile() override {
        if (m_oldTmp.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        }
    }
    fs::path temporary() const { return fixture.folder().path() / "tmp"; }
    fs::path elsewhere() const { return fixture.folder().path() / "home"; }

    vexcda::test::AppFixtureFolder fixture;
    std::string m_oldTmp;
};

TEST_F(ListFile, DataListGivesFoldersAndFilesInOrderAndIsDeleted) {
    const fs::path folder = elsewhere() / "Photos 2024";
    fs::create_directories(folder);
    const fs::path file = elsewhere() / "notes.txt";
    std::ofstream(file) << "x";
    const fs::path list = temporary() / "datalist.tmp";
    writeListFile(list, {folder.string(), "", "  " + file.string() + "  ", (elsewhere() / "gone").string()});

    auto app = parsedApp({"-datacd", list.string()});
    EXPECT_EQ(app->GetStartMode(), 1);
    EXPECT_EQ(app->GetStartRequest(), 2);
    ASSERT_NE(app->GetStartParameter(), nullptr);
    ASSERT_EQ(app->GetStartParameter()->kind, vexcda::StartParameterDataFiles);
    const auto& entries = static_cast<const vexcda::CDataFilesStartParameter*>(app->GetStartParameter())->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, vexcda::DataFileEntryFolder);
    EXPECT_EQ(entries[0].path, peru::utf8ToWstring(folder.string() + "/"));
    EXPECT_EQ(entries[1].type, vexcda::DataFileEntryFile);
    EXPECT_EQ(entries[1].path, peru::utf8ToWstring(file.string()));
    EXPECT_FALSE(fs::exists(list));
}

TEST_F(ListFile, AudioListKeepsMissingPaths) {
    const fs::path list = temporary() / "audiolist.tmp";
    writeListFile(list, {"/music/a.mp3", "/music/missing.ogg"});
    auto app = parsedApp({"-audiocd", list.string()});
    EXPECT_EQ(app->GetStartMode(), 0);
    EXPECT_EQ(app->GetStartRequest(), 1);
    ASSERT_NE(app->GetStartParameter(), nullptr);
    ASSERT_EQ(app->GetStartParameter()->kind, vexcda::StartParameterAudioFiles);
    const auto& paths = static_cast<const vexcda::CAudioFilesStartParameter*>(app->GetStartParameter())->paths;
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/music/a.mp3", u"/music/missing.ogg"}));
    EXPECT_FALSE(fs::exists(list));
}

TEST_F(ListFile, AListOutsideTheTemporaryFolderIsReadButSurvives) {
    const fs::path list = elsewhere() / "my-important-list.txt";
    writeListFile(list, {"/music/a.mp3"});
    auto app = parsedApp({"-audiocd", list.string()});
    EXPECT_EQ(app->GetStartMode(), 0);
    ASSERT_NE(app->GetStartParameter(), nullptr);
    EXPECT_TRUE(fs::exists(list));
}

TEST_F(ListFile, ALinkInTheTemporaryFolderIsNotDeletedNorItsTarget) {
    const fs::path target = elsewhere() / "list.txt";
    writeListFile(target, {"/music/a.mp3"});
    const fs::path link = temporary() / "link.tmp";
    fs::create_symlink(target, link);
    auto app = parsedApp({"-audiocd", link.string()});
    ASSERT_NE(app->GetStartParameter(), nullptr);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target));
    // A folder of the temporary folder reached through "..".
    const fs::path sneaky = temporary() / ".." / "home" / "list.txt";
    EXPECT_FALSE(vexcda::IsOwnListFile(peru::utf8ToWstring(sneaky.string())));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(ListFile, AnUnreadableListSetsNothing) {
    auto app = parsedApp({"-datacd", (temporary() / "none.tmp").string()});
    EXPECT_EQ(app->GetStartMode(), 0);
    EXPECT_EQ(app->GetStartRequest(), 0);
    EXPECT_EQ(app->GetStartParameter(), nullptr);
}

} // namespace
