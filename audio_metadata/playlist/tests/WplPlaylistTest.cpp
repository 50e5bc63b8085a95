// WPL: the reading table over the fixture files ("src" as a path, durations
// in milliseconds, any child of "seq" an entry), the structure errors, and
// the written document line by line.

#include <gtest/gtest.h>

#include "playlist/CPlaylistFactory.h"
#include "playlist/CPlaylistItem.h"
#include "playlist/CWplPlaylist.h"
#include "playlistTestSupport.h"

namespace playlist::test {
namespace {

using peru::P;
using peru::String;

P<IPlaylist> loadFixture(const std::string& name) {
    // Loading through the factory lets the file extension choose the reader.
    return peru::getGlobalObject<CPlaylistFactory>()->loadPlaylist(uriOf(fixturePath(name)).get());
}

TEST(WplPlaylistTest, ReadsTheFixture) {
    P<IPlaylist> playlist = loadFixture("wpl/basic.wpl");
    EXPECT_EQ(playlist->getFormatFlags(), 0);
    EXPECT_EQ(utf8Of(playlist->getTitle()), "");
    // Relative "src" values resolve in the fixture folder, and absolute ones are kept. Durations
    // are milliseconds, with a negative value kept as it is. A missing title reads back as
    // "<null>", and escaped characters in a title come back unescaped.
    expectEntries(*playlist, fixturePath("wpl"),
                  {{"$DIR/song.mp3", "Intro", 245},
                   {"$DIR/Music/b.wma", "<null>", -1},
                   {"/music/abs.mp3", "<null>", -5},
                   {"$DIR/c.mp3", "<null>", 1234.57},
                   {"$DIR/d & e.mp3", "\xE6\x97\xA5\"q\"", -1}});
}

TEST(WplPlaylistTest, StructureErrors) {
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"wpl/no-body.wpl", "No Body Tag found"},
        {"wpl/no-seq.wpl", "No Seq Element found"},
        {"wpl/truncated.wpl",
         "Error loading playlist: " + utf8Of(uriOf(fixturePath("wpl/truncated.wpl"))->toString())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each missing structure has its own message. A document that does not parse reports the
        // playlist's URI as well.
        EXPECT_EQ(errorOf([&] { loadFixture(c.file); }), c.message);
    }
    // An empty "seq" is not an error; it gives no entries.
    EXPECT_EQ(loadFixture("wpl/empty-seq.wpl")->getItems()->getSize(), 0);
}

TEST(WplPlaylistTest, WritesTheDocumentLayout) {
    TempFolder folder;
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    playlist->addItem(CPlaylistItem::create(uriOf(folder.file("a.mp3")).get(), String("Intro"), 245.4).get());
    playlist->addItem(CPlaylistItem::create(uriOf(folder.path().string() + "/sub/").get(), String("dir")).get());
    playlist->addItem(CPlaylistItem::create(uriOf(folder.file("b & c.mp3")).get(), String(""), 1234.5678).get());
    CWplPlaylist::write(playlist.get(), uriOf(folder.file("My list.wpl")).get());
    const std::string dir = folder.path().string();
    // The folder item is skipped, so ItemCount is 2. The title is the file name without its
    // extension. An empty title leaves out trackTitle, and "&" is escaped in src. Durations are in
    // milliseconds: 245.4 gives 245400, and 1234.5678 gives 1234567.8, printed with six
    // significant digits.
    EXPECT_EQ(readFile(folder.file("My list.wpl")),
              "<?wpl version=\"1.0\"?>\n"
              "<smil>\n"
              "\t<head>\n"
              "\t\t<meta name=\"ItemCount\" content=\"2\" />\n"
              "\t\t<title>My list</title>\n"
              "\t</head>\n"
              "\t<body>\n"
              "\t\t<seq>\n"
              "\t\t\t<media src=\"" + dir + "/a.mp3\" trackTitle=\"Intro\" duration=\"245400\" />\n"
              "\t\t\t<media src=\"" + dir + "/b &amp; c.mp3\" duration=\"1.23457e+06\" />\n"
              "\t\t</seq>\n"
              "\t</body>\n"
              "</smil>\n");
}

TEST(WplPlaylistTest, WritesNothingWhenEveryItemIsSkipped) {
    TempFolder folder;
    writeFile(folder.file("old.wpl"), "old");
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    playlist->addItem(CPlaylistItem::create(uriOf(folder.path().string() + "/sub/").get(), String("dir")).get());
    CWplPlaylist::write(playlist.get(), uriOf(folder.file("old.wpl")).get());
    // When every item is skipped, the old file keeps its content and no other file is left behind
    // in the folder.
    EXPECT_EQ(readFile(folder.file("old.wpl")), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"old.wpl"});
}

} // namespace
} // namespace playlist::test
