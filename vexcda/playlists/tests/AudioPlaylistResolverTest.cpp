// The audio playlist resolver: folders one level deep, playlist items first,
// direct files a playlist listed left out, the filter applied to playlist
// items only, natural order, feature 10; and the location rules: only local
// regular files are handed on (normalised), everything else is reported and
// left out, and a playlist naming a FIFO returns at once.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "peru/utfConversion.h"
#include "tempFolderTestSupport.h"
#include "vexcda/playlists/CAudioPlaylistResolver.h"

namespace {

using peru::test::TempFolder;
using peru::test::writeFile;

// Feature 10 is present by default; errors are kept as UTF-8 so they can be compared with narrow
// literals.
class CTestHost : public IAudioPlaylistResolverHost {
public:
    bool HasFeature(int feature) const override { return features.count(feature) > 0; }
    void AddError(const std::u16string& text) override { errors.push_back(peru::wstringToUtf8(text)); }

    std::set<int> features{CAudioPlaylistResolver::FEATURE_PLAYLISTS};
    std::vector<std::string> errors;
};

std::u16string wide(const std::string& text) { return peru::utf8ToWstring(text); }

// A tree of audio files and playlists; file names are relative to it.
class ResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.mp3", "b.mp3", "c.wav", "Track 10.mp3", "track 2.mp3", "Track 1.mp3",
                                 "music/one.mp3", "music/two.wav", "music/sub/deep.mp3", "other/x.mp3"}) {
            // Nested names get their parent folders created before the file is written.
            std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
            writeFile(folder.file(name), "audio");
        }
        // Playlist entries are relative names; the expected results show them resolved against the
        // playlist's own folder.
        writeFile(folder.file("ab.m3u"), "a.mp3\nb.mp3\n");
        writeFile(folder.file("music/inner.m3u"), "sub/deep.mp3\n");
    }

    // The resolver is cleared on each call, but the filter and the expand flag carry over within a
    // test; results lose the temporary folder prefix, so paths outside that folder stay absolute.
    std::vector<std::string> resolve(const std::vector<std::string>& names, int sortMode = 1) {
        resolver->clear();
        for (const std::string& name : names) resolver->addPath(wide(name[0] == '/' ? name : folder.file(name)));
        std::vector<std::string> result;
        for (const std::u16string& path : resolver->getFileList(sortMode)) {
            std::string text = peru::wstringToUtf8(path);
            const std::string prefix = folder.path().string() + "/";
            if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
            result.push_back(text);
        }
        return result;
    }

    TempFolder folder;
    CTestHost host;
    // Declared after host, so the host is built before the resolver and destroyed after it, as the
    // resolver requires.
    peru::P<CAudioPlaylistResolver> resolver =
        peru::createObject<CAudioPlaylistResolver>(__FILE__, __LINE__, true, host);
};

using Names = std::vector<std::string>;

TEST_F(ResolverTest, PlaylistItemsFirstAndListedFilesOnce) {
    // b.mp3 is also listed by ab.m3u, so it appears once, at its playlist position.
    EXPECT_EQ(resolve({"b.mp3", "ab.m3u"}), (Names{"a.mp3", "b.mp3"}));
    // Duplicate plain files and duplicate playlists both repeat their output; a missing path adds
    // nothing and reports nothing, as the check below confirms.
    EXPECT_EQ(resolve({"a.mp3", "a.mp3"}), (Names{"a.mp3", "a.mp3"}));
    EXPECT_EQ(resolve({"ab.m3u", "ab.m3u"}), (Names{"a.mp3", "b.mp3", "a.mp3", "b.mp3"}));
    EXPECT_EQ(resolve({"missing.mp3", "c.wav"}), (Names{"c.wav"}));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(ResolverTest, NaturalOrderOfDirectFilesOnly) {
    writeFile(folder.file("order.m3u"), "Track 10.mp3\nTrack 1.mp3\n");
    EXPECT_EQ(resolve({"Track 10.mp3", "track 2.mp3", "Track 1.mp3"}, 1),
              (Names{"Track 1.mp3", "track 2.mp3", "Track 10.mp3"}));
    EXPECT_EQ(resolve({"Track 10.mp3", "track 2.mp3", "Track 1.mp3"}, 0),
              (Names{"Track 10.mp3", "track 2.mp3", "Track 1.mp3"}));
    // Playlist order is kept even with sortMode 1.
    EXPECT_EQ(resolve({"order.m3u"}, 1), (Names{"Track 10.mp3", "Track 1.mp3"}));
}

TEST_F(ResolverTest, FoldersOneLevelDeepWhenExpanding) {
    // Without setExpandFolders a folder contributes nothing.
    EXPECT_EQ(resolve({"music"}), Names{});
    resolver->setExpandFolders();
    // The item of inner.m3u comes first, then the folder's plain files in natural order; the sub
    // folder itself is not entered.
    EXPECT_EQ(resolve({"music"}), (Names{"music/sub/deep.mp3", "music/one.mp3", "music/two.wav"}));
    EXPECT_EQ(resolve({"music/"}), (Names{"music/sub/deep.mp3", "music/one.mp3", "music/two.wav"}));
    // A second call does not open the folder again, so the count stays 3 instead of growing.
    EXPECT_EQ(resolver->getFileList(1).size(), 3u);
}

TEST_F(ResolverTest, FilterAppliesToPlaylistItemsOnly) {
    writeFile(folder.file("mixed.m3u"), "a.mp3\nc.wav\n");
    resolver->setFilter(u"Audio|*.mp3");
    // c.wav is filtered out of the playlist but kept as a direct file.
    EXPECT_EQ(resolve({"mixed.m3u", "c.wav"}), (Names{"a.mp3", "c.wav"}));
    resolver->setFilter(u"MP3 files|*.mp3;*.MP3|Wave|*.wav||");
    EXPECT_EQ(resolve({"mixed.m3u"}), (Names{"a.mp3", "c.wav"}));
    // The filter ".*" equals no item's extension here, so the playlist gives nothing.
    resolver->setFilter(u"All|*.*");
    EXPECT_EQ(resolve({"mixed.m3u", "b.mp3"}), (Names{"b.mp3"}));
    resolver->setFilter(u"");
    EXPECT_EQ(resolve({"mixed.m3u"}), (Names{"a.mp3", "c.wav"}));
}

TEST_F(ResolverTest, WithoutFeatureTenPlaylistsAreFiles) {
    // Both a missing feature and a false flag make the playlist an ordinary file, handed on by its
    // own name.
    host.features.clear();
    resolver = peru::createObject<CAudioPlaylistResolver>(__FILE__, __LINE__, true, host);
    EXPECT_EQ(resolve({"ab.m3u"}), (Names{"ab.m3u"}));
    host.features = {CAudioPlaylistResolver::FEATURE_PLAYLISTS};
    resolver = peru::createObject<CAudioPlaylistResolver>(__FILE__, __LINE__, false, host);
    EXPECT_EQ(resolve({"ab.m3u"}), (Names{"ab.m3u"}));
}

TEST_F(ResolverTest, OnlyLocalRegularFilesAreHandedOn) {
    // Each planted entry is one that handedOnPath must refuse: a FIFO, a self-referring link and a
    // link to a device; link.mp3 points at a regular file and passes.
    ASSERT_EQ(mkfifo(folder.file("fifo.mp3").c_str(), 0600), 0);
    ASSERT_EQ(symlink(folder.file("loop.mp3").c_str(), folder.file("loop.mp3").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("a.mp3").c_str(), folder.file("link.mp3").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", folder.file("zero.mp3").c_str()), 0);
    std::filesystem::create_directories(folder.file("lists"));
    writeFile(folder.file("lists/hostile.m3u"),
              "../fifo.mp3\n/dev/zero\n../zero.mp3\n../loop.mp3\n../music\n../music/\n"
              "http://radio.example/live.mp3\nsmb://server/share/a.mp3\nC:\\Music\\a.mp3\n"
              "../nothing.mp3\n../other/./../other/x.mp3\n../link.mp3\n../../../../../../../..\n");
    // Runs on another thread with a time limit, since opening the FIFO would wait for a writer.
    std::future<std::vector<std::string>> result =
        std::async(std::launch::async, [&] { return resolve({"lists/hostile.m3u", "fifo.mp3"}); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "blocked on a FIFO";
    EXPECT_EQ(result.get(), (Names{"other/x.mp3", "link.mp3"}));
    // Eleven playlist entries are refused, plus the direct fifo.mp3, which gives 12.
    EXPECT_EQ(host.errors.size(), 12u);
    for (const std::string& error : host.errors)
        EXPECT_EQ(error.rfind("CAudioPlaylistResolver::getFileList - not a local regular file, left out: ", 0), 0u);
}

TEST_F(ResolverTest, UnreadablePlaylistIsReportedAndSkipped) {
    writeFile(folder.file("broken.xspf"), "<playlist><trackList><track>");
    ASSERT_EQ(mkfifo(folder.file("fifo.m3u").c_str(), 0600), 0);
    // Each unreadable playlist is reported once, and resolution goes on with the rest.
    EXPECT_EQ(resolve({"broken.xspf", "fifo.m3u", "ab.m3u", "c.wav"}), (Names{"a.mp3", "b.mp3", "c.wav"}));
    EXPECT_EQ(host.errors, (std::vector<std::string>(2, "CAudioPlaylistResolver::getFileList - error in playlistfile")));
}

TEST_F(ResolverTest, OffersThePlaylistFileTypes) {
    EXPECT_EQ(resolver->getPlaylistFileTypes()->getSize(), 6);
}

} // namespace
