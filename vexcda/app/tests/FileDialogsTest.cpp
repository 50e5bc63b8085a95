// The filters of the audio and backup dialogs and the folders dialogs open
// in first.

#include <gtest/gtest.h>

#include <stdlib.h>

#include "appPartsTestSupport.h"

namespace {

// The hooks are lambdas that capture this and return the formats and playlists members at each
// call. A test therefore changes what the dialogs see by assigning those members before calling
// the app.
class FileDialogs : public testing::Test {
protected:
    FileDialogs() {
        app.GetFileDialogHooks().audioFormats = [this] { return formats; };
        app.GetFileDialogHooks().playlistTypes = [this] { return playlists; };
    }

    vexcda::test::AppFixtureFolder fixture;
    vexcda::test::CTestApp app;
    // One extension is given with a dot and one without; both come out upper-case behind a single
    // "*.".
    vexcda::FileDialogHooks::ExtensionLists formats{{u".mp3"}, {u"wav"}};
    vexcda::FileDialogHooks::ExtensionLists playlists;
};

TEST_F(FileDialogs, AudioFilterWithoutSummaryEntries) {
    // Each format gives "<EXT> Files|*.<EXT>|". Without summary entries there is neither an "All
    // supported" entry nor an "All Files" entry. The extension list ends in "||".
    EXPECT_EQ(app.GetAudioFileFilter(false, false).str(), u"MP3 Files|*.MP3|WAV Files|*.WAV|");
    EXPECT_EQ(app.GetAudioFileExtensions(false).str(), u".MP3|.WAV||");
}

TEST_F(FileDialogs, AudioFilterWithPlaylistsAndSummaryEntries) {
    // "..m3u" shows that several leading dots are stripped. One playlist type can carry more than
    // one extension, each getting its own filter entry.
    playlists = {{u"..m3u", u"m3u8"}, {u".pls"}};
    EXPECT_EQ(app.GetAudioFileFilter(true, true).str(),
              u"All supported audio files|*.MP3;*.WAV;*.M3U;*.M3U8;*.PLS|MP3 Files|*.MP3|WAV Files|*.WAV|"
              u"M3U Playlist|*.M3U|M3U8 Playlist|*.M3U8|PLS Playlist|*.PLS|All Files(*.*)|*.*||");
    EXPECT_EQ(app.GetAudioFileExtensions(true).str(), u".MP3|.WAV|.M3U|.M3U8|.PLS||");
    // With feature 10 off, the playlist extensions are dropped even though the call asks for them.
    app.SetFeature(10, false);
    EXPECT_EQ(app.GetAudioFileExtensions(true).str(), u".MP3|.WAV||") << "playlists need feature 10";
}

// With no formats and no playlists, only the All Files entry remains, and the extension list is
// just "|".
TEST_F(FileDialogs, SummaryEntriesWithoutAnyExtensionGiveAllFilesAlone) {
    formats.clear();
    EXPECT_EQ(app.GetAudioFileFilter(true, true).str(), u"All Files(*.*)|*.*||");
    EXPECT_EQ(app.GetAudioFileExtensions(true).str(), u"|");
}

// The request gets the backup filter, a fixed dialog name, option and fallback folder, and the
// start path unchanged. The file name is the part of the start path after its last separator. An
// empty title becomes "Select Backup File".
TEST_F(FileDialogs, BackupFileDialogGetsItsFilterFileNameAndTitle) {
    std::vector<vexcda::OpenFileRequest> requests;
    std::u16string answer = u"/home/user/backup.crvbak";
    app.GetFileDialogHooks().browseForOpenFile = [&](const vexcda::OpenFileRequest& request) {
        requests.push_back(request);
        return answer;
    };
    CString path;
    EXPECT_TRUE(app.BrowseForBackupFile(path, CString(u"/media/old/set.crvbak"), CString()));
    EXPECT_EQ(path.str(), answer);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filter, u"Corvane Backup Files (*.crvbak)|*.crvbak|All Files|*.*||");
    EXPECT_EQ(requests[0].fileName, u"set.crvbak");
    EXPECT_EQ(requests[0].title, u"Select Backup File");
    EXPECT_EQ(requests[0].startPath, u"/media/old/set.crvbak");
    EXPECT_EQ(requests[0].dialogName, u"OnFileOpen");
    EXPECT_EQ(requests[0].option, 1);
    EXPECT_EQ(requests[0].fallbackFolder, 27);
    EXPECT_FALSE(requests[0].forceSystemDialog);

    // An empty answer from the hook counts as cancelled: BrowseForBackupFile returns false and
    // leaves the caller's path untouched.
    answer.clear();
    CString untouched(u"kept");
    EXPECT_FALSE(app.BrowseForBackupFile(untouched, CString(u"plain-name"), CString(u"Restore")));
    EXPECT_EQ(untouched.str(), u"kept") << "cancelled";
    EXPECT_EQ(requests[1].fileName, u"plain-name") << "a path without separator is the file name";
    EXPECT_EQ(requests[1].title, u"Restore");
}

// Even with XDG_DESKTOP_DIR pointing nowhere, GetDesktopDirectory must return a non-empty path
// ending in exactly one '/'.
TEST_F(FileDialogs, InitialFoldersPreferTheStoredValue) {
    setenv("XDG_DESKTOP_DIR", "/nowhere-desktop", 1);
    const CString desktop = app.GetDesktopDirectory();
    unsetenv("XDG_DESKTOP_DIR");
    ASSERT_FALSE(desktop.IsEmpty());
    EXPECT_EQ(desktop.str().back(), u'/');
    EXPECT_NE(desktop.str().substr(0, desktop.str().size() - 1).back(), u'/');

    // With nothing stored the default is returned. A stored value wins over the default, and
    // storing an empty value clears it again.
    EXPECT_EQ(app.GetInitialDirectory(CString(u"AddFiles"), CString(u"/default/")).str(), u"/default/");
    app.SetInitialDirectory(CString(u"AddFiles"), CString(u"/stored/"));
    EXPECT_EQ(app.GetInitialDirectory(CString(u"AddFiles"), CString(u"/default/")).str(), u"/stored/");
    app.SetInitialDirectory(CString(u"AddFiles"), CString());
    app.SetInitialProjectDirectory(CString(u"/projects/"));
    EXPECT_EQ(app.GetInitialProjectDirectory().str(), u"/projects/");
    // An empty stored value together with an empty default falls back to the initial project
    // folder.
    EXPECT_EQ(app.GetInitialDirectory(CString(u"AddFiles"), CString()).str(), u"/projects/")
        << "an empty stored value with an empty default falls back to the project folder";
}

} // namespace
