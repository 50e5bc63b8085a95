// XSPF: the reading table over the fixture files (location URIs resolved in
// the playlist folder, schemes kept, any element from the first "track" on
// an entry), the structure errors, and what the writer keeps and leaves out.

#include <gtest/gtest.h>

#include "peru/CURI.h"
#include "peru/createObject.h"
#include "playlist/CPlaylistFactory.h"
#include "playlist/CPlaylistItem.h"
#include "playlist/CXspfPlaylist.h"
#include "playlistTestSupport.h"

namespace playlist::test {
namespace {

using peru::P;
using peru::String;

P<IPlaylist> loadFixture(const std::string& name) {
    // Loading through the factory lets the file extension choose the reader.
    return peru::getGlobalObject<CPlaylistFactory>()->loadPlaylist(uriOf(fixturePath(name)).get());
}

TEST(XspfPlaylistTest, ReadsTheFixture) {
    P<IPlaylist> playlist = loadFixture("xspf/basic.xspf");
    // XSPF reads back with flags 3, while WPL and PLS give 0.
    EXPECT_EQ(playlist->getFormatFlags(), 3);
    expectEntries(*playlist, fixturePath("xspf"),
                  {{"$DIR/song.mp3", "One", 180},
                   {"http://radio.example/live", "<null>", -1},
                   {"/music/abs path.mp3", "", -1},
                   {"$DIR/sub/other.mp3", "<null>", -3}});
    const IPlaylistItem* first = peru::cast<IPlaylistItem>(playlist->getItems()->get(0));
    EXPECT_EQ(utf8Of(first->getArtist()), "Artist");
    EXPECT_EQ(utf8Of(first->getAlbum()), "Album");
    const IPlaylistItem* second = peru::cast<IPlaylistItem>(playlist->getItems()->get(1));
    // The second track sets no creator, so its artist reads as "<null>".
    EXPECT_EQ(utf8Of(second->getArtist()), "<null>");
}

TEST(XspfPlaylistTest, StructureErrors) {
    EXPECT_EQ(errorOf([] { loadFixture("xspf/no-tracklist.xspf"); }), "No Tracklist Tag found");
    // A track without a location gives the bare "Error loading playlist", without the URI that
    // WPL's parse error adds.
    EXPECT_EQ(errorOf([] { loadFixture("xspf/missing-location.xspf"); }), "Error loading playlist");
    EXPECT_EQ(loadFixture("xspf/empty-tracklist.xspf")->getItems()->getSize(), 0);
}

P<IPlaylistItem> webItem() {
    return CPlaylistItem::create(
        peru::createObject<peru::CURI>(__FILE__, __LINE__, String("http://h/a.mp3")).get(), String("web"));
}

TEST(XspfPlaylistTest, WritesLocalTracksOnly) {
    TempFolder folder;
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    playlist->addItem(webItem().get());
    P<IPlaylistItem> plain = CPlaylistItem::create(uriOf(folder.file("a.mp3")).get(), String(""), 180);
    plain->setArtist(String(""));
    playlist->addItem(plain.get());
    P<IPlaylistItem> relative = CPlaylistItem::create(uriOf("rel/b.mp3").get(), String("B"));
    relative->setAlbum(String("Album"));
    relative->setArtist(String("Artist"));
    playlist->addItem(relative.get());
    CXspfPlaylist::write(playlist.get(), uriOf(folder.file("list.xspf")).get());
    EXPECT_EQ(readFile(folder.file("list.xspf")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">\n"
              "\t<title>list</title>\n"
              "\t<trackList>\n"
              "\t\t<track>\n"
              "\t\t\t<location>file://" + folder.path().string() + "/a.mp3</location>\n"
              "\t\t\t<duration>180000</duration>\n"
              "\t\t</track>\n"
              "\t\t<track>\n"
              "\t\t\t<location>rel/b.mp3</location>\n"
              "\t\t\t<title>B</title>\n"
              "\t\t\t<creator>Artist</creator>\n"
              "\t\t\t<album>Album</album>\n"
              "\t\t</track>\n"
              "\t</trackList>\n"
              "</playlist>\n");
}

TEST(XspfPlaylistTest, WritesNothingWhenNoLocalTrackIsLeft) {
    TempFolder folder;
    writeFile(folder.file("old.xspf"), "old");
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    playlist->addItem(webItem().get());
    CXspfPlaylist::write(playlist.get(), uriOf(folder.file("old.xspf")).get());
    // With no local track left, the old file keeps its content.
    EXPECT_EQ(readFile(folder.file("old.xspf")), "old");
}

} // namespace
} // namespace playlist::test
