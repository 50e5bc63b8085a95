// The MP4 tag: track number pairs, the year number, album artist lists and
// the "covr" pictures that hold no type.

#include <gtest/gtest.h>

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include "filetag/coverArtType.h"
#include "filetag/mp4tag/CMP4Tag.h"
#include "peru/CException.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

class MP4TagTest : public ::testing::Test {
protected:
    // Each call opens a fresh tag on the same copied M4A file.
    peru::P<mp4tag::CMP4Tag> openTag() { return openTagAt<mp4tag::CMP4Tag>(path); }
    // Applies a change through TagLib directly and asserts that the save succeeded, so each test
    // starts from a known stored state.
    template <class Change>
    void prepare(Change change) {
        TagLib::MP4::File file(path.c_str());
        change(*file.tag());
        ASSERT_TRUE(file.save());
    }
    // Returns {-1, -1} when the "trkn" item is absent, which keeps "no item" distinct from a
    // stored pair of zeros.
    std::pair<int, int> storedTrack() {
        TagLib::MP4::File file(path.c_str());
        if (!file.tag()->contains("trkn")) return {-1, -1};
        const TagLib::MP4::Item::IntPair pair = file.tag()->item("trkn").toIntPair();
        return {pair.first, pair.second};
    }

    TempFolder folder;
    const std::string path = Fixtures::get().copy(Format::M4A, folder);
};

TEST_F(MP4TagTest, TrackPairsReadWithTwoDigits) {
    const struct {
        int track, total;
        const char* expected;
    } cases[] = {{3, 12, "03/12"}, {3, 0, "03"}, {0, 5, ""}, {12, 9, "12/09"}};
    for (const auto& c : cases) {
        prepare([&](TagLib::MP4::Tag& tag) { tag.setItem("trkn", TagLib::MP4::Item(c.track, c.total)); });
        EXPECT_EQ(c.expected, utf8(openTag()->getTrackNumber())) << c.track << "/" << c.total;
    }
}

TEST_F(MP4TagTest, TrackTextsAreStoredAsPairs) {
    const struct {
        const char* text;
        std::pair<int, int> stored;
    } cases[] = {{"7/9", {7, 9}}, {"7", {7, 0}}, {"7/x", {7, 0}}, {"abc", {-1, -1}}, {"", {-1, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const peru::P<mp4tag::CMP4Tag> tag = openTag();
        // Setting a valid pair first proves that the invalid texts below remove an existing item
        // instead of merely never writing one.
        tag->setTrackNumber("5/6");
        tag->setTrackNumber(c.text);
        tag->save();
        tag->close();
        EXPECT_EQ(c.stored, storedTrack());
    }
}

// Each saved year is read by a second tag while the first is still open.
TEST_F(MP4TagTest, YearsAreNumbers) {
    // A file with no year reads as "0", not as an empty text.
    EXPECT_EQ("0", utf8(openTag()->getYear()));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"1999", "1999"}, {"2001-05-03", "2001"}, {"abc", "0"}};
    for (const auto& c : cases) {
        const peru::P<mp4tag::CMP4Tag> tag = openTag();
        tag->setYear(c.text);
        tag->save();
        EXPECT_EQ(c.expected, utf8(openTag()->getYear())) << c.text;
    }
}

TEST_F(MP4TagTest, AlbumArtistIsAListOfTexts) {
    prepare([](TagLib::MP4::Tag& tag) {
        TagLib::StringList artists;
        artists.append("A");
        artists.append("B");
        tag.setItem("aART", artists);
    });
    const peru::P<mp4tag::CMP4Tag> tag = openTag();
    // The stored list is joined with ", " when read.
    EXPECT_EQ("A, B", utf8(tag->getAlbumArtist()));
    tag->setAlbumArtist("");
    // An empty album artist reads back as empty at once, before any save.
    EXPECT_EQ("", utf8(tag->getAlbumArtist()));
}

TEST_F(MP4TagTest, PicturesHaveTheirPositionAsTypeAndCannotBeChanged) {
    const peru::P<mp4tag::CMP4Tag> tag = openTag();
    // The back cover is added first and the front cover second, so their positions, not the
    // requested types, decide the types read back.
    tag->addCoverArt(blockOf(Fixtures::get().jpeg()), mime("image/jpeg"), COVERARTTYPE_BACKCOVER);
    tag->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), COVERARTTYPE_FRONTCOVER);
    // Null data is ignored, while GIF data raises an exception instead of being added.
    tag->addCoverArt(nullptr, mime("image/png"), COVERARTTYPE_FRONTCOVER);
    EXPECT_THROW(tag->addCoverArt(blockOf("GIF89a"), mime("image/gif"), 0), peru::CException);
    ASSERT_EQ(2, tag->getCoverArtCount());
    const peru::P<ICoverArt> first = tag->getCoverArt(0);
    const peru::P<ICoverArt> second = tag->getCoverArt(1);
    // The first position always reads as the front cover and every later one as "other".
    EXPECT_EQ(COVERARTTYPE_FRONTCOVER, first->getType());
    EXPECT_EQ(COVERARTTYPE_OTHER, second->getType());
    EXPECT_EQ("image/jpeg", utf8(first->getMimeType().toString()));
    EXPECT_EQ("image/png", utf8(second->getMimeType().toString()));
    EXPECT_EQ(Fixtures::get().jpeg().size(), first->getDataSize());
    // The picture setters change nothing: the type, data and MIME type all stay as stored.
    first->setType(COVERARTTYPE_BANDLOGO);
    first->setMimeType(mime("image/png"));
    first->setData(blockOf("x"));
    EXPECT_EQ(COVERARTTYPE_FRONTCOVER, first->getType());
    EXPECT_EQ(Fixtures::get().jpeg(), bytesOf(tag->getCoverArt(0)->getData()));
    EXPECT_FALSE(first->isCorrected());
    EXPECT_FALSE(tag->getCoverArt(2));
    tag->removeCoverArt(0);
    // After the first removal the remaining picture moves to index 0, so removing index 0 twice
    // empties the list.
    tag->removeCoverArt(0);
    EXPECT_EQ(0, tag->getCoverArtCount());
    tag->save();
    tag->close();
    TagLib::MP4::File file(path.c_str());
    EXPECT_TRUE(file.tag()->item("covr").toCoverArtList().isEmpty());
}

TEST_F(MP4TagTest, PictureFormatsGiveTheirMimeTypes) {
    prepare([](TagLib::MP4::Tag& tag) {
        TagLib::MP4::CoverArtList list;
        list.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::GIF, "g"));
        list.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::BMP, "b"));
        list.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::Unknown, "u"));
        tag.setItem("covr", list);
    });
    const peru::P<mp4tag::CMP4Tag> tag = openTag();
    const char* expected[] = {"image/gif", "image/bmp", "image/unknown"};
    // The GIF and BMP formats map to their image MIME types, and the Unknown format maps to
    // "image/unknown".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(expected[i], utf8(tag->getCoverArt(i)->getMimeType().toString()));
}

} // namespace
} // namespace filetag
