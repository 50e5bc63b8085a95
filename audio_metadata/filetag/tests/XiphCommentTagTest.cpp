// The Vorbis comment rules of the FLAC, Ogg Vorbis and Opus tags, FLAC picture
// blocks, and Ogg pictures that are found again by their key.

#include <gtest/gtest.h>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "filetag/coverArtType.h"
#include "peru/cast.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

// The file's Vorbis comment through TagLib, for preparing and checking files.
class TagLibComment {
public:
    // Any format other than FLAC and OGG is opened as Opus. For FLAC, xiphComment(true) makes the
    // comment when the file has none. m_comment points into the file held by m_file, so it is
    // valid only while this object lives.
    TagLibComment(Format format, const std::string& path) {
        if (format == Format::FLAC) {
            auto* flac = new TagLib::FLAC::File(path.c_str(), TagLib::ID3v2::FrameFactory::instance());
            m_comment = flac->xiphComment(true);
            m_file.reset(flac);
        } else if (format == Format::OGG) {
            auto* ogg = new TagLib::Ogg::Vorbis::File(path.c_str());
            m_comment = ogg->tag();
            m_file.reset(ogg);
        } else {
            auto* opus = new TagLib::Ogg::Opus::File(path.c_str());
            m_comment = opus->tag();
            m_file.reset(opus);
        }
    }
    TagLib::Ogg::XiphComment* operator->() { return m_comment; }
    // Null for Ogg Vorbis and Opus. The picture test uses this to choose between a FLAC picture
    // block and a picture inside the comment.
    TagLib::FLAC::File* flac() { return dynamic_cast<TagLib::FLAC::File*>(m_file.get()); }
    // A failed ASSERT returns only from save, not from the test.
    void save() { ASSERT_TRUE(m_file->save()); }
    std::string fields(const char* key) {
        const TagLib::Ogg::FieldListMap& map = m_comment->fieldListMap();
        if (!map.contains(key)) return "<none>";
        return map[key].toString("|").to8Bit(true);
    }

private:
    std::unique_ptr<TagLib::File> m_file;
    TagLib::Ogg::XiphComment* m_comment = nullptr;
};

class XiphCommentTagTest : public ::testing::TestWithParam<Format> {
protected:
    peru::P<ICoverArtFileTag> openTag() {
        const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
        // The file tag comes from the factory, which picks the class from the file's URI. It is
        // handed out through the cover art interface.
        return peru::P<ICoverArtFileTag>(peru::tryCast<ICoverArtFileTag>(tag.get()));
    }

    TempFolder folder;
    // folder is declared first, so it exists when the fixture of the current format is copied into
    // it.
    const std::string path = Fixtures::get().copy(GetParam(), folder);
};

TEST_P(XiphCommentTagTest, TRACKNUMBERWinsOverTRACKNUMAndSettingLeavesOnlyIt) {
    {
        // TagLib writes TRACKNUM, TRACKNUMBER and YEAR directly before the tag class sees the
        // file.
        TagLibComment comment(GetParam(), path);
        comment->addField("TRACKNUM", "4");
        comment->addField("TRACKNUMBER", "5");
        comment->addField("YEAR", "1990");
        comment.save();
    }
    {
        const peru::P<ICoverArtFileTag> tag = openTag();
        // Both track fields are present and TRACKNUMBER's "5" is read. YEAR is read as the year
        // when there is no DATE.
        EXPECT_EQ("5", utf8(tag->getTrackNumber()));
        EXPECT_EQ("1990", utf8(tag->getYear()));
        tag->setTrackNumber("6");
        tag->setYear("2001-05-03");
        tag->save();
    }
    // After the set calls, TRACKNUM and YEAR must be gone, leaving only TRACKNUMBER and DATE.
    TagLibComment comment(GetParam(), path);
    EXPECT_EQ("<none>", comment.fields("TRACKNUM"));
    EXPECT_EQ("6", comment.fields("TRACKNUMBER"));
    EXPECT_EQ("<none>", comment.fields("YEAR"));
    EXPECT_EQ("2001-05-03", comment.fields("DATE"));
}

// TagLib keeps no field with an empty value, so Ogg Vorbis and Opus lose the
// field as FLAC does.
TEST_P(XiphCommentTagTest, EmptyAlbumArtistTrackAndYearRemoveTheirFields) {
    {
        const peru::P<ICoverArtFileTag> tag = openTag();
        tag->setAlbumArtist("Various");
        tag->setTrackNumber("3/12");
        tag->save();
        // Reading right after the save returns the "3/12" set before it.
        EXPECT_EQ("3/12", utf8(tag->getTrackNumber()));
        tag->setAlbumArtist("");
        tag->setTrackNumber("");
        tag->setYear("");
        // The second save writes the three empty values, which must leave no field at all.
        tag->save();
    }
    TagLibComment comment(GetParam(), path);
    EXPECT_EQ("<none>", comment.fields("ALBUMARTIST"));
    EXPECT_EQ("<none>", comment.fields("TRACKNUMBER"));
    EXPECT_EQ("<none>", comment.fields("DATE"));
}

TEST_P(XiphCommentTagTest, PicturesKeepTheirTypesAndInvalidMimeTypesAreMended) {
    {
        TagLibComment comment(GetParam(), path);
        // addPicture hands the raw pointer to TagLib, which owns it from then on.
        auto* picture = new TagLib::FLAC::Picture();
        picture->setMimeType("png");
        picture->setData(TagLib::ByteVector(Fixtures::get().png().data(), unsigned(Fixtures::get().png().size())));
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        // FLAC keeps the picture as a metadata block of the file; Ogg Vorbis and Opus keep it
        // inside the Vorbis comment.
        if (comment.flac())
            comment.flac()->addPicture(picture);
        else
            comment->addPicture(picture);
        comment.save();
    }
    {
        const peru::P<ICoverArtFileTag> tag = openTag();
        ASSERT_EQ(1, tag->getCoverArtCount());
        const peru::P<ICoverArt> picture = tag->getCoverArt(0);
        // The stored MIME text "png" is expected to be read as image/png and marked corrected.
        EXPECT_EQ("image/png", utf8(picture->getMimeType().toString()));
        EXPECT_TRUE(picture->isCorrected());
        EXPECT_EQ(COVERARTTYPE_FRONTCOVER, picture->getType());
        EXPECT_FALSE(tag->getCoverArt(1));
        // Bytes of no known kind with the MIME type x/y, saved next to the mended picture.
        tag->addCoverArt(blockOf("no known kind"), mime("x/y"), COVERARTTYPE_LEAFLETPAGE);
        tag->save();
    }
    const peru::P<ICoverArtFileTag> tag = openTag();
    ASSERT_EQ(2, tag->getCoverArtCount());
    // On reopening, the first picture is no longer marked corrected. This shows the save wrote its
    // mended type back.
    EXPECT_FALSE(tag->getCoverArt(0)->isCorrected());
    EXPECT_EQ(COVERARTTYPE_LEAFLETPAGE, tag->getCoverArt(1)->getType());
    EXPECT_EQ("no known kind", bytesOf(tag->getCoverArt(1)->getData()));
    tag->removeCoverArt(0);
    // Index 3 is past the end and changes nothing.
    tag->removeCoverArt(3);
    ASSERT_EQ(1, tag->getCoverArtCount());
    // 13 is the length of "no known kind", the picture left after index 0 was removed.
    EXPECT_EQ(13u, tag->getCoverArt(0)->getDataSize());
}

INSTANTIATE_TEST_SUITE_P(Formats, XiphCommentTagTest, ::testing::Values(Format::FLAC, Format::OGG, Format::OPUS),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             // Adding 1 skips the dot, so ".flac" names the instance "flac".
                             return std::string(extensionOf(info.param) + 1);
                         });

TEST(OggPictureTest, AChangedPictureKeepsItsPlaceAndAStaleObjectChangesNothing) {
    TempFolder folder;
    const std::string path = Fixtures::get().copy(Format::OGG, folder);
    const peru::P<IFileTag> file = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
    const peru::P<ICoverArtFileTag> tag(peru::tryCast<ICoverArtFileTag>(file.get()));
    for (const char* bytes : {"one", "two", "three"}) tag->addCoverArt(blockOf(bytes), mime("image/png"), 0);
    // Two objects are taken for the same picture at index 1.
    const peru::P<ICoverArt> second = tag->getCoverArt(1);
    const peru::P<ICoverArt> stale = tag->getCoverArt(1);
    second->setType(COVERARTTYPE_BANDLOGO);
    // second has already changed the picture, so stale's type and data changes are expected to
    // reach nothing. second's own later setData still lands.
    stale->setType(COVERARTTYPE_ARTIST);
    stale->setData(blockOf("lost"));
    second->setData(blockOf("TWO"));
    ASSERT_EQ(3, tag->getCoverArtCount());
    const char* expectedBytes[] = {"one", "TWO", "three"};
    // The first and third pictures keep the type they read back as after being added with type 0.
    const int expectedTypes[] = {COVERARTTYPE_FRONTCOVER, COVERARTTYPE_BANDLOGO, COVERARTTYPE_FRONTCOVER};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expectedBytes[i], bytesOf(tag->getCoverArt(i)->getData()));
        EXPECT_EQ(expectedTypes[i], tag->getCoverArt(i)->getType());
    }
}

} // namespace
} // namespace filetag
