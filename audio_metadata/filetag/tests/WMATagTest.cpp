// The WMA tag: track numbers as text or as 32-bit numbers in "WM/TrackNumber"
// and "WM/Track", album artist, and pictures handed out as copies.

#include <gtest/gtest.h>

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include "filetag/coverArtType.h"
#include "filetag/wmatag/CWMATag.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

class WMATagTest : public ::testing::Test {
protected:
    // Each call makes a new CWMATag on the test's copy and opens it before handing it out.
    peru::P<wmatag::CWMATag> openTag() { return openTagAt<wmatag::CWMATag>(path); }
    // Changes the file's tag through TagLib directly.
    template <class Change>
    void prepare(Change change) {
        // TagLib opens the file itself, the change runs on its ASF tag, and the save must succeed.
        // The file closes at the end of this call, so a CWMATag opened afterwards reads the saved
        // state. A failed ASSERT returns only from prepare.
        TagLib::ASF::File file(path.c_str());
        change(*file.tag());
        ASSERT_TRUE(file.save());
    }
    std::string attribute(const char* name) {
        TagLib::ASF::File file(path.c_str());
        if (!file.tag()->contains(name)) return "<none>";
        return file.tag()->attribute(name).front().toString().to8Bit(true);
    }

    TempFolder folder;
    // Members are initialised in declaration order, so folder exists before path copies the WMA
    // fixture into it. Each test changes only its own copy.
    const std::string path = Fixtures::get().copy(Format::WMA, folder);
};

TEST_F(WMATagTest, ATrackTextGoesIntoBothAttributes) {
    {
        // The braces release the tag before TagLib reopens the file to check both attributes.
        const peru::P<wmatag::CWMATag> tag = openTag();
        tag->setTrackNumber("3/10");
        tag->save();
    }
    EXPECT_EQ("3/10", attribute("WM/Track"));
    EXPECT_EQ("3/10", attribute("WM/TrackNumber"));
    EXPECT_EQ("3/10", utf8(openTag()->getTrackNumber()));
}

TEST_F(WMATagTest, TrackNumbersStoredAsNumbersOrInTheOtherAttributeAreRead) {
    // store is a plain function pointer, which the captureless lambdas below convert to.
    const struct {
        const char* name;
        void (*store)(TagLib::ASF::Tag&);
        const char* expected;
    } cases[] = {
        {"number in WM/TrackNumber",
         [](TagLib::ASF::Tag& tag) { tag.setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(7u)); }, "7"},
        {"number in WM/Track only",
         [](TagLib::ASF::Tag& tag) {
             // With WM/TrackNumber gone, the track can only come from WM/Track.
             tag.removeItem("WM/TrackNumber");
             tag.setAttribute("WM/Track", TagLib::ASF::Attribute(2u));
         },
         "2"},
        {"empty WM/TrackNumber",
         [](TagLib::ASF::Tag& tag) {
             // An empty WM/TrackNumber is expected to count as absent, so the value "5" comes from
             // WM/Track.
             tag.setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(TagLib::String("")));
             tag.setAttribute("WM/Track", TagLib::ASF::Attribute(TagLib::String("5")));
         },
         "5"},
    };
    // All cases run on the same file in turn. Case 2 removes the WM/TrackNumber that case 1 set,
    // and case 3 replaces the 2 in WM/Track with "5".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.store);
        EXPECT_EQ(c.expected, utf8(openTag()->getTrackNumber()));
    }
}

TEST_F(WMATagTest, AnEmptyAlbumArtistStaysAsAnEmptyValue) {
    {
        const peru::P<wmatag::CWMATag> tag = openTag();
        tag->setAlbumArtist("");
        tag->setYear("2001-05-03");
        tag->save();
    }
    EXPECT_EQ("", attribute("WM/AlbumArtist"));
    EXPECT_EQ("2001-05-03", utf8(openTag()->getYear()));
}

TEST_F(WMATagTest, RemovingAPictureKeepsTheOthersInOrder) {
    const peru::P<wmatag::CWMATag> tag = openTag();
    // Three pictures are added with type 0; the second ("second") is removed next.
    for (const char* bytes : {"first", "second", "third"}) tag->addCoverArt(blockOf(bytes), mime("image/png"), 0);
    tag->removeCoverArt(1);
    // Index 5 is past the end and leaves the count at 2.
    tag->removeCoverArt(5);
    ASSERT_EQ(2, tag->getCoverArtCount());
    EXPECT_EQ("first", bytesOf(tag->getCoverArt(0)->getData()));
    EXPECT_EQ("third", bytesOf(tag->getCoverArt(1)->getData()));
    // An index past the end gives a null pointer.
    EXPECT_FALSE(tag->getCoverArt(2));
    tag->save();
    // Closing and opening the same object again reads the pictures back from the saved file.
    tag->close();
    // TagLib writes the first picture into another header object than the
    // rest and reads that object last, so the order in the file is TagLib's.
    tag->open();
    ASSERT_EQ(2, tag->getCoverArtCount());
    EXPECT_EQ("third", bytesOf(tag->getCoverArt(0)->getData()));
    EXPECT_EQ("first", bytesOf(tag->getCoverArt(1)->getData()));
}

TEST_F(WMATagTest, PicturesAreCopiesWhoseChangesDoNotReachTheFile) {
    prepare([](TagLib::ASF::Tag& tag) {
        TagLib::ASF::Picture picture;
        picture.setMimeType("not a type");
        picture.setType(TagLib::ASF::Picture::BackCover);
        picture.setPicture("unknown bytes");
        tag.addAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    });
    {
        // The picture stored by prepare has the MIME text "not a type" and bytes of no known kind.
        const peru::P<wmatag::CWMATag> tag = openTag();
        const peru::P<ICoverArt> picture = tag->getCoverArt(0);
        // The reported MIME type is mended to image/jpeg and marked corrected, although the stored
        // text is different.
        EXPECT_EQ("image/jpeg", utf8(picture->getMimeType().toString()));
        EXPECT_TRUE(picture->isCorrected());
        EXPECT_EQ(COVERARTTYPE_BACKCOVER, picture->getType());
        // The type change is seen only through this copy.
        picture->setType(COVERARTTYPE_BANDLOGO);
        EXPECT_EQ(COVERARTTYPE_BANDLOGO, picture->getType());
        // The title change gives the save something to write. The checks below then show that the
        // mended MIME type and the new type were not written into the picture attribute.
        tag->setTitle("saved");
        tag->save();
    }
    TagLib::ASF::File file(path.c_str());
    const TagLib::ASF::Picture stored = file.tag()->attribute("WM/Picture").front().toPicture();
    EXPECT_EQ("not a type", stored.mimeType().to8Bit());
    EXPECT_EQ(TagLib::ASF::Picture::BackCover, stored.type());
}

TEST_F(WMATagTest, AFileThatIsNotASFGivesAnOpenTagWithoutTexts) {
    // The .wma path now holds MP3 bytes.
    writeFile(path, readFile(Fixtures::get().original(Format::MP3)));
    const peru::P<wmatag::CWMATag> tag = openTag();
    EXPECT_TRUE(tag->isOpen());
    tag->setTitle("x");
    tag->addCoverArt(blockOf("bytes"), mime("image/png"), 0);
    EXPECT_EQ("", utf8(tag->getTitle()));
    EXPECT_EQ(0, tag->getCoverArtCount());
    tag->save();
    // After the ignored changes and the save, the file must be byte for byte the original MP3.
    EXPECT_EQ(readFile(Fixtures::get().original(Format::MP3)), readFile(path));
}

} // namespace
} // namespace filetag
