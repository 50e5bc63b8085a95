// The playlist model and factory: recognising playlist files by extension,
// the file types in registration order, the conditions of addItem and
// insertItem, new items, and the in-memory playlist's refusal to read.

#include <gtest/gtest.h>

#include "peru/CMethodNotImplementedError.h"
#include "peru/CURI.h"
#include "peru/IEnum.h"
#include "peru/IFileType.h"
#include "peru/createObject.h"
#include "playlist/CPlaylistFactory.h"
#include "playlist/CPlaylistItem.h"
#include "playlistTestSupport.h"

namespace playlist::test {
namespace {

using peru::P;
using peru::String;

CPlaylistFactory& factory() { return *peru::getGlobalObject<CPlaylistFactory>(); }

// Only the last extension counts, with letter case ignored: "a.m3u.bak" ends in ".bak" and is
// refused, "noext" has no extension, and ".M3U" matches ".m3u". ".xml" and ".txt" count as
// playlists because one registered type claims both.
TEST(PlaylistFactoryTest, RecognisesPlaylistsByExtension) {
    const struct {
        const char* name;
        bool playlist;
    } cases[] = {
        {"/m/a.m3u", true},  {"/m/a.m3u8", true}, {"/m/a.wpl", true},  {"/m/a.xspf", true},
        {"/m/a.xml", true},  {"/m/a.txt", true},  {"/m/a.pls", true},  {"/m/a.cue", true},
        {"/m/a.M3U", true},  {"/m/a.mp3", false}, {"/m/noext", false}, {"/m/a.m3u.bak", false},
    };
    for (const auto& c : cases) {
        // The path labels any failure, so a failing row of the table can be told from the others.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(factory().isPlaylistFile(uriOf(c.name).get()), c.playlist);
    }
}

// Two lookups give the same pointer, so every test that calls factory() shares one instance and
// any state it keeps.
TEST(PlaylistFactoryTest, IsOneProcessWideService) {
    EXPECT_EQ(peru::getGlobalObject<CPlaylistFactory>().get(),
              peru::getGlobalObject<CPlaylistFactory>().get());
}

// The order is fixed because other tests pick a type by index;
// ExtensionTestIgnoresDotAndLetterCase takes index 0 as the M3U type. A type may own several
// extensions, as the iTunes row with ".xml" and ".txt" shows.
TEST(PlaylistFactoryTest, ListsTheSixTypesInRegistrationOrder) {
    const struct {
        const char* name;
        std::vector<std::string> extensions;
    } expected[] = {
        {"M3U", {".m3u", ".m3u8"}},
        {"WPL", {".wpl"}},
        {"iTunes", {".xml", ".txt"}},
        {"XML Shareable Playlist Format", {".xspf"}},
        {"PLS", {".pls"}},
        {"CUE sheet", {".cue"}},
    };
    P<peru::IArray> types = factory().getFileTypes();
    // ASSERT stops the test here, so the loop below never indexes past a shorter array.
    ASSERT_EQ(types->getSize(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* type = peru::cast<IPlaylistFileType>(types->get(i));
        EXPECT_EQ(utf8Of(type->getDescription()), expected[i].name);
        P<peru::IEnum> extensions = type->getExtensions();
        std::vector<std::string> names;
        // Extensions are compared as a vector, so both their order and their leading dot are
        // checked.
        while (extensions->hasMoreElements())
            names.push_back(utf8Of(String(peru::cast<peru::IString>(extensions->next().get()))));
        EXPECT_EQ(names, expected[i].extensions);
        // The list form must hold exactly as many extensions as the enumeration gave.
        EXPECT_EQ(type->getExtensionList()->getSize(), static_cast<int>(names.size()));
        // No registered type carries an icon, an executable or an application name.
        EXPECT_TRUE(type->getIconURI().isNull());
        EXPECT_TRUE(type->getExecutableURI().isNull());
        EXPECT_EQ(utf8Of(type->getApplicationName()), "");
    }
}

TEST(PlaylistFactoryTest, ExtensionTestIgnoresDotAndLetterCase) {
    auto* m3u = peru::cast<IPlaylistFileType>(factory().getFileTypes()->get(0));
    for (const char* text : {"m3u", ".m3u", ".M3U", "M3u8"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(m3u->supportsExtension(String(text)));
    }
    // The empty string and the prefix "m3" fail, so the whole extension has to match. "M3u8"
    // passes because the M3U type also owns ".m3u8".
    EXPECT_FALSE(m3u->supportsExtension(String("")));
    EXPECT_FALSE(m3u->supportsExtension(String("m3")));
}

TEST(PlaylistFactoryTest, UnknownExtensionLoadsAndSavesNothing) {
    TempFolder folder;
    writeFile(folder.file("a.mp3"), "song.mp3\n");
    // An unknown extension makes loadPlaylist return null rather than throw.
    EXPECT_TRUE(factory().loadPlaylist(uriOf(folder.file("a.mp3")).get()).isNull());
    P<IPlaylist> playlist = factory().createPlaylist();
    playlist->addItem(CPlaylistItem::createFromPath(utf8("/m/a.mp3"), String("A")).get());
    factory().savePlaylist(playlist.get(), uriOf(folder.file("out.doc")).get());
    // Saving to ".doc" creates no file, so the folder holds only the input written above.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.mp3"});
}

TEST(PlaylistFactoryTest, XmlFilesAreAlwaysITunesLibraries) {
    TempFolder folder;
    writeFile(folder.file("list.xml"), "<playlist><trackList/></playlist>");
    // The ".xml" extension always selects the iTunes reader, even for a document shaped like XSPF.
    // The error comes from that reader.
    EXPECT_EQ(errorOf([&] { factory().loadPlaylist(uriOf(folder.file("list.xml")).get()); }),
              "No Body Tag found");
}

TEST(PlaylistFactoryTest, CreatedPlaylistIsEmptyWithFlagsThree) {
    P<IPlaylist> playlist = factory().createPlaylist();
    // A new in-memory playlist starts with flags 3, no items, and empty title and artist rather
    // than "<null>".
    EXPECT_EQ(playlist->getFormatFlags(), 3);
    EXPECT_EQ(playlist->getItems()->getSize(), 0);
    EXPECT_EQ(utf8Of(playlist->getTitle()), "");
    EXPECT_EQ(utf8Of(playlist->getArtist()), "");
}

TEST(PlaylistFactoryTest, InMemoryPlaylistCannotRead) {
    P<IPlaylist> playlist = factory().createPlaylist();
    try {
        playlist->read(uriOf("/m/a.m3u").get());
        // If no exception is thrown, ADD_FAILURE records it. An exception of another type escapes
        // the catch and fails the test.
        ADD_FAILURE() << "no exception";
    } catch (const peru::CMethodNotImplementedError& error) {
        // find is used so that other text around this sentence in the message is allowed.
        EXPECT_NE(utf8Of(error.getMessage()).find("Playlist base does not support any file action."),
                  std::string::npos);
    }
}

TEST(PlaylistItemTest, NewItemDefaults) {
    P<IPlaylistItem> item = CPlaylistItem::create(uriOf("/m/a.mp3").get(), String("A"));
    // A duration of -1 stands for unknown. A null title reads back as the text "<null>", which
    // other tests use as the expected value for an absent title.
    EXPECT_EQ(item->getDuration(), -1);
    EXPECT_EQ(item->getStartPosition(), 0);
    EXPECT_EQ(utf8Of(item->getAlbum()), "");
    EXPECT_EQ(utf8Of(item->getArtist()), "");
    EXPECT_EQ(CPlaylistItem::create(uriOf("/m/a.mp3").get(), String("A"), 12.5)->getDuration(), 12.5);
    EXPECT_EQ(utf8Of(CPlaylistItem::create(uriOf("/m/a.mp3").get(), String(peru::null))->getTitle()),
              "<null>");
}

TEST(PlaylistItemTest, KeepsAClonedLocation) {
    P<peru::IURI> location = uriOf("/m/a.mp3");
    P<IPlaylistItem> item = CPlaylistItem::create(location.get(), String("A"));
    // The item keeps a copy of the location: the pointer differs while equals() holds. setLocation
    // below copies in the same way.
    EXPECT_NE(item->getLocation().get(), location.get());
    EXPECT_TRUE(item->getLocation()->equals(location.get()));
    item->setLocation(location.get());
    EXPECT_NE(item->getLocation().get(), location.get());
    // createFromPath takes a plain path, and the space comes back unchanged through toPathString.
    EXPECT_EQ(utf8Of(toPathString(CPlaylistItem::createFromPath(utf8("/m/b c.mp3"), String())->getLocation().get())),
              "/m/b c.mp3");
}

TEST(PlaylistModelTest, AddItemNeedsANonEmptyLocation) {
    P<IPlaylist> playlist = factory().createPlaylist();
    // addItem ignores three inputs without error: a null item, an item with a null location, and
    // an item whose location is a default-constructed CURI. Only the item with a real location is
    // counted.
    playlist->addItem(nullptr);
    P<IPlaylistItem> noLocation = CPlaylistItem::create(nullptr, String("x"));
    playlist->addItem(noLocation.get());
    P<peru::IURI> empty = peru::createObject<peru::CURI>(__FILE__, __LINE__);
    playlist->addItem(CPlaylistItem::create(empty.get(), String("x")).get());
    EXPECT_EQ(playlist->getItems()->getSize(), 0);
    playlist->addItem(CPlaylistItem::create(uriOf("/m/a.mp3").get(), String("A")).get());
    EXPECT_EQ(playlist->getItems()->getSize(), 1);
}

TEST(PlaylistModelTest, InsertItemOnlyBeforeAnExistingEntry) {
    P<IPlaylist> playlist = factory().createPlaylist();
    P<IPlaylistItem> first = CPlaylistItem::create(uriOf("/m/a.mp3").get(), String("A"));
    P<IPlaylistItem> second = CPlaylistItem::create(uriOf("/m/b.mp3").get(), String("B"));
    // insertItem(i) only places an item before an existing entry i. On an empty list index 0 is
    // refused; on a one-item list index 1 (the end) and -1 are refused. Appending is therefore
    // left to addItem.
    playlist->insertItem(0, first.get());
    EXPECT_EQ(playlist->getItems()->getSize(), 0);
    playlist->addItem(first.get());
    playlist->insertItem(1, second.get());
    playlist->insertItem(-1, second.get());
    EXPECT_EQ(playlist->getItems()->getSize(), 1);
    playlist->insertItem(0, second.get());
    ASSERT_EQ(playlist->getItems()->getSize(), 2);
    // Index 0 put the new item first, ahead of the item added earlier.
    EXPECT_EQ(playlist->getItems()->get(0), static_cast<peru::IBase*>(second.get()));
}

} // namespace
} // namespace playlist::test
