// PLS: the reading table over the fixture files (File, Title, Length in this
// order only, numbers in the keys never read) and the written sections.

#include <gtest/gtest.h>

#include "peru/CURI.h"
#include "peru/createObject.h"
#include "playlist/CPlaylistFactory.h"
#include "playlist/CPlaylistItem.h"
#include "playlist/CPlsPlaylist.h"
#include "playlistTestSupport.h"

namespace playlist::test {
namespace {

using peru::P;
using peru::String;

// One fixture file and the entries expected from it, in file order.
struct ReadCase {
    const char* file;
    std::vector<EntryText> entries;
};

TEST(PlsPlaylistTest, ReadsTheFixtureTable) {
    // The numbers in the keys are never read: out-of-order-numbers keeps file order, so "seven"
    // comes before "three". A Title after its Length is dropped, an empty File value gives no
    // entry, and an unparsable Length leaves -1.
    const ReadCase cases[] = {
        {"full.pls", {{"$DIR/a.mp3", "Song A", 180}, {"$DIR/b.mp3", "", 95.5}}},
        {"consecutive-files.pls", {{"$DIR/a.mp3", "", -1}, {"$DIR/b.mp3", "", -1}}},
        {"out-of-order-numbers.pls", {{"$DIR/seven.mp3", "", -1}, {"$DIR/three.mp3", "", -1}}},
        {"title-after-length.pls", {{"$DIR/a.mp3", "", 10}}},
        {"empty-file-value.pls", {{"$DIR/b.mp3", "", -1}}},
        {"stream.pls", {{"http://radio.example:8000/live", "Radio = one", -1}}},
        {"bad-length.pls", {{"$DIR/a.mp3", "", -1}}},
        {"windows-paths.pls", {{"$DIR/Music/a.mp3", "", -1}, {"$DIR/top.mp3", "", -1}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.file);
        P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->loadPlaylist(
            uriOf(fixturePath(std::string("pls/") + c.file)).get());
        ASSERT_TRUE(playlist);
        // PLS playlists read back with flags 0, unlike the 3 of a new playlist.
        EXPECT_EQ(playlist->getFormatFlags(), 0);
        expectEntries(*playlist, fixturePath("pls"), c.entries);
    }
}

P<IPlaylistItem> itemAt(const std::string& path, const char* title, double duration) {
    // A null title becomes String(null), so the item has no title rather than an empty one.
    return CPlaylistItem::create(uriOf(path).get(), title ? utf8(title) : String(peru::null), duration);
}

TEST(PlsPlaylistTest, NumbersFollowPositionsAndCountWhatIsWritten) {
    TempFolder folder;
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    P<IPlaylistItem> noLocation = CPlaylistItem::create(nullptr, String("lost"));
    // Adding to the array directly bypasses addItem's location check, so this item takes position
    // 1 and the writer has to skip it.
    peru::cast<peru::IArray>(playlist->getItems().get())->add(noLocation.get());
    playlist->addItem(itemAt(folder.file("b.mp3"), "Bee\nFile9=/etc/passwd", 0.4).get());
    playlist->addItem(itemAt(folder.file("c.mp3"), nullptr, 0).get());
    playlist->addItem(itemAt(folder.file("d.mp3"), "", 61.5).get());
    CPlsPlaylist::write(playlist.get(), uriOf(folder.file("out.pls")).get());
    const std::string dir = folder.path().string();
    // Entry numbers follow positions, giving 2, 3 and 4, while NumberOfEntries counts the 3
    // entries written. The title's line feed becomes a space, so it cannot start a new key. Null
    // and empty titles write no Title line. Length is rounded when positive, else -1: 0.4 gives 0,
    // 0 gives -1 and 61.5 gives 62. Lines end in CRLF.
    EXPECT_EQ(readFile(folder.file("out.pls")),
              "[playlist]\r\nNumberOfEntries=3\r\n"
              "File2=" + dir + "/b.mp3\r\nTitle2=Bee File9=/etc/passwd\r\nLength2=0\r\n"
              "File3=" + dir + "/c.mp3\r\nLength3=-1\r\n"
              "File4=" + dir + "/d.mp3\r\nLength4=62\r\n"
              "Version=2\r\n");
}

TEST(PlsPlaylistTest, WritesAFolderButNothingWithoutAPath) {
    TempFolder folder;
    writeFile(folder.file("old.pls"), "old");
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    playlist->addItem(CPlaylistItem::create(
        peru::createObject<peru::CURI>(__FILE__, __LINE__, String("http://h/a.mp3")).get(), String("web")).get());
    // An http item is not written, and with no entry left the old file keeps its "old" content.
    CPlsPlaylist::write(playlist.get(), uriOf(folder.file("old.pls")).get());
    EXPECT_EQ(readFile(folder.file("old.pls")), "old");

    // A folder path ending in "/" is written, as File2 because it sits at position 2.
    playlist->addItem(itemAt(folder.path().string() + "/sub/", "dir", -1).get());
    CPlsPlaylist::write(playlist.get(), uriOf(folder.file("old.pls")).get());
    EXPECT_NE(readFile(folder.file("old.pls")).find("File2=" + folder.path().string() + "/sub/\r\n"),
              std::string::npos);
}

} // namespace
} // namespace playlist::test
