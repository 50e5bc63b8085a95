// The WAV tag over the INFO chunk and the ID3v2 chunk: which one wins, the
// track number fields, album artist, and the picture types of the ID3 frames.

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include "filetag/coverArtType.h"
#include "filetag/rifftag/CRIFFTag.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

class RIFFTagTest : public ::testing::Test {
protected:
    // Each call opens a fresh tag on the same copied WAV file.
    peru::P<rifftag::CRIFFTag> openTag() { return openTagAt<rifftag::CRIFFTag>(path); }
    // Writes both the INFO chunk and the ID3v2 chunk with TagLib, as ID3v2.3, so each test starts
    // from a known pair of tags.
    template <class Change>
    void prepare(Change change) {
        TagLib::RIFF::WAV::File file(path.c_str(), false);
        change(*file.InfoTag(), *file.ID3v2Tag());
        ASSERT_TRUE(file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v3));
    }

    TempFolder folder;
    const std::string path = Fixtures::get().copy(Format::WAV, folder);
};

TEST_F(RIFFTagTest, TheID3v2TextWinsUnlessItIsEmpty) {
    prepare([](TagLib::RIFF::Info::Tag& info, TagLib::ID3v2::Tag& id3) {
        info.setTitle("A");
        id3.setTitle("B");
        // The artist is set only in INFO, so it shows the fallback used when the ID3v2 text is
        // empty.
        info.setArtist("Info artist");
    });
    const peru::P<rifftag::CRIFFTag> tag = openTag();
    EXPECT_EQ("B", utf8(tag->getTitle()));
    EXPECT_EQ("Info artist", utf8(tag->getArtist()));
    tag->setTitle("C");
    tag->save();
    tag->close();
    TagLib::RIFF::WAV::File file(path.c_str(), false);
    EXPECT_EQ("C", file.InfoTag()->title().to8Bit());
    // A save writes the same text into both tags.
    EXPECT_EQ("C", file.ID3v2Tag()->title().to8Bit());
}

TEST_F(RIFFTagTest, TrackNumbersComeFromIPRTThenITRKThenTRCK) {
    // The track is stored only in ITRK, with neither IPRT nor TRCK present.
    prepare([](TagLib::RIFF::Info::Tag& info, TagLib::ID3v2::Tag&) { info.setFieldText("ITRK", "7"); });
    const peru::P<rifftag::CRIFFTag> tag = openTag();
    EXPECT_EQ("7", utf8(tag->getTrackNumber()));
    tag->setTrackNumber("5/12");
    EXPECT_EQ("5/12", utf8(tag->getTrackNumber()));
    tag->setTrackNumber("");
    tag->save();
    tag->close();
    TagLib::RIFF::WAV::File file(path.c_str(), false);
    // Clearing the track number removes it from IPRT, ITRK and TRCK alike.
    EXPECT_TRUE(file.InfoTag()->fieldText("ITRK").isEmpty());
    EXPECT_TRUE(file.InfoTag()->fieldText("IPRT").isEmpty());
    EXPECT_TRUE(file.ID3v2Tag()->frameListMap()["TRCK"].isEmpty());
}

TEST_F(RIFFTagTest, AlbumArtistLivesOnlyInTheID3v2TagWrittenAsVersion23) {
    prepare([](TagLib::RIFF::Info::Tag& info, TagLib::ID3v2::Tag&) { info.setArtist("Info only"); });
    {
        const peru::P<rifftag::CRIFFTag> tag = openTag();
        // The INFO artist does not serve as the album artist.
        EXPECT_EQ("", utf8(tag->getAlbumArtist()));
        tag->setAlbumArtist("Various");
        // The full date survives the save, as checked two lines below.
        tag->setYear("2001-05-03");
        tag->save();
    }
    const peru::P<rifftag::CRIFFTag> tag = openTag();
    EXPECT_EQ("Various", utf8(tag->getAlbumArtist()));
    EXPECT_EQ("2001-05-03", utf8(tag->getYear()));
    const std::string bytes = readFile(path);
    const size_t chunk = bytes.find("ID3 ");
    ASSERT_NE(std::string::npos, chunk);
    // The chunk ID and its 4-byte size take 8 bytes, so the ID3 header starts at chunk + 8 and its
    // fourth byte must be the version 3.
    EXPECT_EQ(std::string("ID3\x03", 4), bytes.substr(chunk + 8, 4));
}

TEST_F(RIFFTagTest, PicturesOtherThanCoversAreStoredAsOther) {
    {
        const peru::P<rifftag::CRIFFTag> tag = openTag();
        // Any type other than the two covers is read back as "other".
        tag->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), COVERARTTYPE_LEAFLETPAGE);
        tag->save();
    }
    const peru::P<rifftag::CRIFFTag> tag = openTag();
    ASSERT_EQ(1, tag->getCoverArtCount());
    EXPECT_EQ(COVERARTTYPE_OTHER, tag->getCoverArt(0)->getType());
    EXPECT_EQ(Fixtures::get().png(), bytesOf(tag->getCoverArt(0)->getData()));
    EXPECT_FALSE(tag->getCoverArt(1));
    tag->removeCoverArt(0);
    EXPECT_EQ(0, tag->getCoverArtCount());
}

} // namespace
} // namespace filetag
