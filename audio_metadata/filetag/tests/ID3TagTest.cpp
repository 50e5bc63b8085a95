// The ID3 tag of MP3 files: the split of track number and year between ID3v1
// and ID3v2, album artist, the attached pictures, undecodable picture frames,
// version 2.3 on saving and the warning of a failed save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "filetag/ICoverArtFileTag.h"
#include "filetag/coverArtType.h"
#include "filetag/id3tag/CID3Tag.h"
#include "audioMetadataTestSupport.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

// The tags of the file as TagLib reads them after our save.
struct SavedID3 {
    // Opens the file with the ID3v2 frame factory and without reading audio properties, so the
    // tags can be inspected independently of the code under test.
    explicit SavedID3(const std::string& path)
        : file(path.c_str(), TagLib::ID3v2::FrameFactory::instance(), false) {}
    // Passing true creates an empty ID3v1 tag when the file has none, so this reads 0 rather than
    // dereferencing null.
    unsigned v1Track() { return file.ID3v1Tag(true)->track(); }
    unsigned v1Year() { return file.ID3v1Tag(true)->year(); }
    std::string frame(const char* id) {
        const TagLib::ID3v2::FrameList& frames = file.ID3v2Tag(true)->frameListMap()[id];
        return frames.isEmpty() ? "<none>" : frames.front()->toString().to8Bit(true);
    }
    TagLib::MPEG::File file;
};

class ID3TagTest : public ::testing::Test {
protected:
    peru::P<id3tag::CID3Tag> openTag(const std::string& path) { return openTagAt<id3tag::CID3Tag>(path); }
    // Sets the track number and year, saves and reopens.
    peru::P<id3tag::CID3Tag> saveTrackAndYear(const std::string& track, const std::string& year) {
        {
            const peru::P<id3tag::CID3Tag> tag = openTag(path);
            tag->setTitle("T");
            tag->setTrackNumber(str(track));
            tag->setYear(str(year));
            tag->save();
        }
        return openTag(path);
    }

    TempFolder folder;
    // Each test gets its own copy of the MP3 fixture in a temporary folder, so saves never touch
    // the original fixture.
    const std::string path = Fixtures::get().copy(Format::MP3, folder);
};

// The track number and year text round-trip unchanged through CID3Tag, while ID3v1 stores only the
// numeric part.
TEST_F(ID3TagTest, TrackNumbersAndYearsSplitBetweenTheTwoTags) {
    const struct {
        const char* track;
        unsigned v1Track;
        const char* trck;
        const char* year;
        unsigned v1Year;
        const char* tdrc;
    } cases[] = {
        // Saving fills the ID3v1 year that a full date left at 0.
        {"5/12", 5, "5/12", "2001-05-03", 2001, "2001-05-03"},
        {"abc", 0, "abc", "1999", 1999, "1999"},
        {"", 0, "<none>", "", 0, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        const peru::P<id3tag::CID3Tag> tag = saveTrackAndYear(c.track, c.year);
        EXPECT_EQ(c.track, utf8(tag->getTrackNumber()));
        EXPECT_EQ(c.year, utf8(tag->getYear()));
        // The tag is closed before TagLib reopens the same file.
        tag->close();
        SavedID3 saved(path);
        EXPECT_EQ(c.v1Track, saved.v1Track());
        EXPECT_EQ(c.trck, saved.frame("TRCK"));
        EXPECT_EQ(c.v1Year, saved.v1Year());
        EXPECT_EQ(c.tdrc, saved.frame("TDRC"));
    }
}

// Only the ID3v1 tag is written, so there is no ID3v2 tag for the track and year to come from.
TEST_F(ID3TagTest, AnID3v1TrackAloneIsReadButAnID3v1YearIsNot) {
    {
        TagLib::MPEG::File file(path.c_str(), TagLib::ID3v2::FrameFactory::instance(), false);
        file.ID3v1Tag(true)->setTrack(4);
        file.ID3v1Tag(true)->setYear(1987);
        file.save(TagLib::MPEG::File::ID3v1);
    }
    const peru::P<id3tag::CID3Tag> tag = openTag(path);
    EXPECT_EQ("4", utf8(tag->getTrackNumber()));
    // The ID3v1 year of 1987 is ignored, so the year reads as empty while the ID3v1 track of 4 is
    // reported.
    EXPECT_EQ("", utf8(tag->getYear()));
}

TEST_F(ID3TagTest, AnEmptyAlbumArtistRemovesTheFrame) {
    {
        const peru::P<id3tag::CID3Tag> tag = openTag(path);
        tag->setAlbumArtist("Various");
        // The first save must really write TPE2; otherwise the later check would pass without
        // anything being removed.
        tag->save();
        EXPECT_EQ("Various", utf8(tag->getAlbumArtist()));
        tag->setAlbumArtist("");
        tag->save();
    }
    EXPECT_EQ("<none>", SavedID3(path).frame("TPE2"));
}

TEST_F(ID3TagTest, SavingWritesVersion23AndKeepsID3v1) {
    {
        const peru::P<id3tag::CID3Tag> tag = openTag(path);
        tag->setTitle(str("Ünïcødé 日本語"));
        tag->save();
    }
    const std::string bytes = readFile(path);
    // The file must start with an ID3v2 header whose major version byte is 3.
    EXPECT_EQ(std::string("ID3\x03", 4), bytes.substr(0, 4));
    // The ID3v1 tag occupies the last 128 bytes of the file and starts with "TAG".
    EXPECT_EQ("TAG", bytes.substr(bytes.size() - 128, 3));
    EXPECT_EQ("Ünïcødé 日本語", utf8(openTag(path)->getTitle()));
}

TEST_F(ID3TagTest, AddedPicturesKeepOnlyFrontAndBackCoverUntilSetTypeIsUsed) {
    const peru::P<id3tag::CID3Tag> tag = openTag(path);
    // Adding with type 7 is read back as "other"; only the type given in the next call survives as
    // the back cover.
    tag->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), 7);
    tag->addCoverArt(blockOf(Fixtures::get().jpeg()), mime("image/jpeg"), 1);
    // Null data and empty data are both ignored, so only the two real pictures are counted.
    tag->addCoverArt(nullptr, mime("image/png"), 0);
    tag->addCoverArt(blockOf(""), mime("image/png"), 0);
    ASSERT_EQ(2, tag->getCoverArtCount());
    const peru::P<ICoverArt> first = tag->getCoverArt(0);
    EXPECT_EQ(COVERARTTYPE_OTHER, first->getType());
    // setType bypasses the front/back restriction that applies when adding, and the saved APIC
    // frame then carries LeadArtist.
    first->setType(7);
    EXPECT_EQ(7, first->getType());
    EXPECT_EQ(COVERARTTYPE_BACKCOVER, tag->getCoverArt(1)->getType());
    // An index past the end and a negative index both return a null picture.
    EXPECT_FALSE(tag->getCoverArt(2));
    EXPECT_FALSE(tag->getCoverArt(-1));
    tag->save();
    tag->close();
    SavedID3 saved(path);
    const TagLib::ID3v2::FrameList& frames = saved.file.ID3v2Tag()->frameListMap()["APIC"];
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(TagLib::ID3v2::AttachedPictureFrame::LeadArtist,
              dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front())->type());
}

// An ID3v2.3 frame with its 10-byte header.
std::string id3v23Frame(const char* id, const std::string& body, char secondFlags) {
    std::string frame(id, 4);
    for (int shift = 24; shift >= 0; shift -= 8) frame += char((body.size() >> shift) & 0xFF);
    frame += '\0';
    frame += secondFlags;
    return frame + body;
}

std::string apicBody(const char* mimeType, char type, const std::string& picture) {
    // Builds an APIC body: the encoding byte, the NUL-terminated MIME type, the picture type byte,
    // an empty NUL-terminated description, then the picture bytes.
    return std::string(1, '\0') + mimeType + std::string(1, '\0') + type + std::string(1, '\0') + picture;
}

TEST_F(ID3TagTest, AnUndecodablePictureFrameIsCountedAndRemovableButNotHandedOut) {
    // The first frame says it is encrypted, so TagLib keeps it undecoded.
    const std::string frames = id3v23Frame("APIC", apicBody("image/png", 3, "scrambled"), 0x40) +
                               id3v23Frame("APIC", apicBody("image/png", 4, Fixtures::get().png()), 0);
    // The ID3v2.3 tag header comes first, with zero flags; the four size bytes that follow are
    // appended by the next line.
    std::string header = std::string("ID3\x03\x00\x00", 6);
    // The tag size is synchsafe: four bytes of 7 bits each, most significant first; a size of 300
    // gives 0, 0, 2, 44.
    for (int shift = 21; shift >= 0; shift -= 7) header += char((frames.size() >> shift) & 0x7F);
    writeFile(path, header + frames + readFile(Fixtures::get().original(Format::MP3)));

    const peru::P<id3tag::CID3Tag> tag = openTag(path);
    EXPECT_EQ(2, tag->getCoverArtCount());
    // The encrypted frame still counts toward the total, but asking for it returns null.
    EXPECT_FALSE(tag->getCoverArt(0));
    const peru::P<ICoverArt> second = tag->getCoverArt(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(Fixtures::get().png(), bytesOf(second->getData()));
    tag->removeCoverArt(0);
    ASSERT_EQ(1, tag->getCoverArtCount());
    // After the undecodable frame is removed, the remaining frame, stored with type byte 4, moves
    // to index 0 and reads as the back cover.
    EXPECT_EQ(COVERARTTYPE_BACKCOVER, tag->getCoverArt(0)->getType());
}

TEST_F(ID3TagTest, ClosedTagsDoNothing) {
    // Created directly and never opened, so every call below works on a closed tag.
    const peru::P<id3tag::CID3Tag> tag = peru::createObject<id3tag::CID3Tag>(__FILE__, __LINE__, uriOf(path));
    tag->setTitle("x");
    tag->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), 0);
    tag->save();
    EXPECT_EQ("", utf8(tag->getTitle()));
    EXPECT_EQ(0, tag->getCoverArtCount());
    EXPECT_EQ(readFile(Fixtures::get().original(Format::MP3)), readFile(path));
    // Opening twice and closing twice are both tolerated.
    tag->open();
    tag->open();
    EXPECT_TRUE(tag->isOpen());
    tag->setTitle("unsaved");
    // Closing does not save, so the unsaved title never reaches the file.
    tag->close();
    tag->close();
    EXPECT_EQ(readFile(Fixtures::get().original(Format::MP3)), readFile(path));
}

TEST_F(ID3TagTest, AFailedSaveIsLoggedWithThePath) {
    LogCapture log;
    const std::string missing = folder.file("gone.mp3");
    // Opening a path that does not exist still yields a tag object; the failure shows up only on
    // save.
    const peru::P<id3tag::CID3Tag> tag = openTag(missing);
    tag->save();
    ASSERT_EQ(1u, log.lines().size());
    // Exactly one log line is expected, and it names the missing path.
    EXPECT_EQ("2:CID3Tag:Could not save the tag of " + missing, log.lines()[0]);
}

TEST_F(ID3TagTest, AFailedSaveOfAReadOnlyFileIsLogged) {
    // Root ignores file permission bits, so the save would succeed and the test could not observe
    // a failure.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    chmod(path.c_str(), 0444);
    LogCapture log;
    const peru::P<id3tag::CID3Tag> tag = openTag(path);
    tag->setTitle("x");
    tag->save();
    EXPECT_EQ(1u, log.lines().size());
    // The failed save must leave the file byte-for-byte as the fixture.
    EXPECT_EQ(readFile(Fixtures::get().original(Format::MP3)), readFile(path));
}

TEST_F(ID3TagTest, FileNamesGoToTagLibAsUTF8) {
    // The copied file has a non-ASCII name, so the path reaching TagLib must be UTF-8 for the
    // reopened tag to find it.
    const std::string unicodePath = Fixtures::get().copy(Format::MP3, folder, "Ünï 日本");
    {
        const peru::P<id3tag::CID3Tag> tag = openTag(unicodePath);
        tag->setArtist("Artist");
        tag->save();
    }
    EXPECT_EQ("Artist", utf8(openTag(unicodePath)->getArtist()));
}

} // namespace
} // namespace filetag
