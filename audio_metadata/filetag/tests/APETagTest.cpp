// The APE tag: alias keys renamed on opening, the text items, and picture
// items with their keys, descriptions and damaged values.

#include <gtest/gtest.h>

#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>

#include "filetag/apetag/CAPETag.h"
#include "filetag/coverArtType.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

// Reads the raw stored bytes of any item, text or binary, into a std::string, so zero bytes inside
// the value are kept.
std::string itemValue(const TagLib::APE::Item& item) {
    const TagLib::ByteVector bytes = item.binaryData();
    return std::string(bytes.data(), bytes.size());
}

class APETagTest : public ::testing::Test {
protected:
    peru::P<apetag::CAPETag> openTag() { return openTagAt<apetag::CAPETag>(path); }
    template <class Change>
    void prepare(Change change) {
        // Writes straight through TagLib, without CAPETag, to set up items before the framework
        // opens the file; APETag(true) creates the tag if the file has none, and the file is
        // closed when this scope ends.
        TagLib::APE::File file(path.c_str());
        change(*file.APETag(true));
        ASSERT_TRUE(file.save());
    }
    static void setBinary(TagLib::APE::Tag& tag, const char* key, const std::string& value) {
        // The true argument makes this a binary item, so the value is stored byte for byte.
        tag.setItem(key, TagLib::APE::Item(key, TagLib::ByteVector(value.data(), unsigned(value.size())), true));
    }
    std::map<std::string, std::string> storedItems() {
        TagLib::APE::File file(path.c_str());
        std::map<std::string, std::string> items;
        if (!file.APETag()) return items;
        for (const auto& entry : file.APETag()->itemListMap()) {
            const TagLib::APE::Item& item = entry.second;
            const TagLib::ByteVector bytes = item.binaryData();
            // Binary items are kept as raw bytes and text items as UTF-8, keyed by the stored key,
            // so the map shows exactly what reached the file.
            items[item.key().to8Bit()] = item.type() == TagLib::APE::Item::Binary
                                             ? std::string(bytes.data(), bytes.size())
                                             : item.toString().to8Bit(true);
        }
        return items;
    }

    TempFolder folder;
    // The folder member is declared before path, so it exists when the fixture copy is made; each
    // test works on its own copy.
    const std::string path = Fixtures::get().copy(Format::APE, folder);
};

TEST_F(APETagTest, AliasKeysAreRenamedUnlessTheirTargetExists) {
    // The alias keys are written with TagLib, so the framework meets them only when it opens the
    // file.
    prepare([](TagLib::APE::Tag& tag) {
        tag.addValue("TRACKNUMBER", "4");
        tag.addValue("DATE", "1999");
        tag.addValue("ALBUMARTIST", "Alias");
        tag.addValue("ALBUM ARTIST", "Kept");
        tag.addValue("DISCNUMBER", "2");
        tag.addValue("REMIXER", "Mixer");
    });
    const peru::P<apetag::CAPETag> tag = openTag();
    // TRACKNUMBER is read as the track, and "Kept" is the album artist because ALBUM ARTIST was
    // already present.
    EXPECT_EQ("4", utf8(tag->getTrackNumber()));
    EXPECT_EQ("Kept", utf8(tag->getAlbumArtist()));
    tag->save();
    tag->close();
    const std::map<std::string, std::string> items = storedItems();
    // After saving, TRACKNUMBER, DATE, DISCNUMBER and REMIXER appear as TRACK, YEAR, DISC and
    // MIXARTIST, while ALBUMARTIST keeps its name because its target ALBUM ARTIST existed.
    const std::map<std::string, std::string> expected = {
        {"TRACK", "4"}, {"YEAR", "1999"}, {"ALBUMARTIST", "Alias"}, {"ALBUM ARTIST", "Kept"},
        {"DISC", "2"},  {"MIXARTIST", "Mixer"}};
    EXPECT_EQ(expected, items);
}

TEST_F(APETagTest, TextItemsAndTheYearNumber) {
    const peru::P<apetag::CAPETag> tag = openTag();
    EXPECT_EQ("", utf8(tag->getYear()));
    tag->setTrackNumber("5/12");
    tag->setYear("2001-05-03");
    EXPECT_EQ("5/12", utf8(tag->getTrackNumber()));
    // getYear gives only the year number: "2001-05-03" reads back as "2001".
    EXPECT_EQ("2001", utf8(tag->getYear()));
    tag->setYear("abc");
    // A year text that does not start with a digit reads as empty.
    EXPECT_EQ("", utf8(tag->getYear()));
    tag->setTrackNumber("");
    EXPECT_EQ("", utf8(tag->getTrackNumber()));
}

// TagLib counts an empty item in the footer but writes no bytes for it.
TEST_F(APETagTest, EmptyTextsLeaveAWellFormedTag) {
    {
        const peru::P<apetag::CAPETag> tag = openTag();
        tag->setTitle("Title");
        tag->setAlbumArtist("Various");
        tag->setTrackNumber("1");
        tag->save();
        // Emptying texts after a first save must remove their items, so that only TITLE is left.
        tag->setAlbumArtist("");
        tag->setTrackNumber("");
        tag->save();
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"TITLE", "Title"}}), storedItems());
    // exiftool is run as an independent reader, and any "Warning" in its output fails the test.
    const std::string output = run("exiftool -s -s " + path);
    EXPECT_EQ(std::string::npos, output.find("Warning")) << output;
    EXPECT_NE(std::string::npos, output.find("Title: Title")) << output;
}

TEST_F(APETagTest, PictureTypesBecomeKeysAndBack) {
    const peru::P<apetag::CAPETag> tag = openTag();
    for (int type : {COVERARTTYPE_FRONTCOVER, COVERARTTYPE_BACKCOVER, COVERARTTYPE_BANDLOGO})
        tag->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), type);
    tag->save();
    tag->close();
    const std::map<std::string, std::string> items = storedItems();
    for (const char* key : {"Cover Art (front)", "Cover Art (back)", "Cover Art (band logo)"})
        EXPECT_EQ(std::string(1, '\0') + Fixtures::get().png(), items.at(key)) << key;
    tag->open();
    ASSERT_EQ(3, tag->getCoverArtCount());
    // The positions follow the tag's item map, which is sorted by key.
    const int expectedTypes[] = {COVERARTTYPE_BACKCOVER, COVERARTTYPE_BANDLOGO, COVERARTTYPE_FRONTCOVER};
    for (int i = 0; i < 3; ++i) {
        const peru::P<ICoverArt> picture = tag->getCoverArt(i);
        EXPECT_EQ(expectedTypes[i], picture->getType());
        EXPECT_EQ("image/png", utf8(picture->getMimeType().toString()));
        EXPECT_FALSE(picture->isCorrected());
        EXPECT_EQ(Fixtures::get().png(), bytesOf(picture->getData()));
        // getDataSize counts the whole item value, so it is one more than the image: the stored
        // zero byte.
        EXPECT_EQ(Fixtures::get().png().size() + 1, picture->getDataSize());
    }
    // An index past the last picture gives null.
    EXPECT_FALSE(tag->getCoverArt(3));
}

TEST_F(APETagTest, KeysNameTheirTypes) {
    for (int type = 0; type <= 20; ++type) {
        // Every type from 0 to 20 survives the key round trip, except COVERARTTYPE_OTHERFILEICON,
        // whose key parses back as COVERARTTYPE_OTHER.
        const int expected = type == COVERARTTYPE_OTHERFILEICON ? COVERARTTYPE_OTHER : type;
        EXPECT_EQ(expected, apetag::CAPETag::parseCoverArtType(apetag::CAPETag::makeCoverArtKey(type))) << type;
    }
    // A type past the known range gets the "other" key.
    EXPECT_EQ("Cover Art (other)", utf8(apetag::CAPETag::makeCoverArtKey(21)));
    // Key matching ignores letter case, but a missing space before the parenthesis or an unknown
    // name gives COVERARTTYPE_OTHER.
    EXPECT_EQ(COVERARTTYPE_BANDLOGO, apetag::CAPETag::parseCoverArtType("COVER ART (BAND LOGO)"));
    EXPECT_EQ(COVERARTTYPE_OTHERFILEICON, apetag::CAPETag::parseCoverArtType("Cover Art (Other Icon)"));
    EXPECT_EQ(COVERARTTYPE_OTHER, apetag::CAPETag::parseCoverArtType("Cover Art(front)"));
    EXPECT_EQ(COVERARTTYPE_OTHER, apetag::CAPETag::parseCoverArtType("Cover Art (nothing)"));
}

TEST_F(APETagTest, APictureOfATypeAlreadyPresentReplacesIt) {
    const peru::P<apetag::CAPETag> tag = openTag();
    tag->addCoverArt(blockOf("first"), mime("image/png"), COVERARTTYPE_FRONTCOVER);
    // The second front cover overwrites the first item instead of adding a new one.
    tag->addCoverArt(blockOf("second"), mime("image/png"), COVERARTTYPE_FRONTCOVER);
    ASSERT_EQ(1, tag->getCoverArtCount());
    EXPECT_EQ("second", bytesOf(tag->getCoverArt(0)->getData()));
    EXPECT_FALSE(tag->getCoverArt(1));
}

TEST_F(APETagTest, DamagedPictureItemsHaveNoPicture) {
    prepare([](TagLib::APE::Tag& tag) {
        // Three damaged forms: a binary value with no zero byte, a text item, and a binary value
        // with a description but no image bytes.
        setBinary(tag, "Cover Art (back)", "no zero byte at all");
        tag.addValue("Cover Art (front)", "a text item");
        setBinary(tag, "Cover Art (media)", std::string("desc\0", 5));
    });
    const peru::P<apetag::CAPETag> tag = openTag();
    ASSERT_EQ(3, tag->getCoverArtCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const peru::P<ICoverArt> picture = tag->getCoverArt(i);
        // None of them yields image data, yet each reports a corrected MIME type of image/jpeg.
        EXPECT_FALSE(picture->getData());
        EXPECT_TRUE(picture->isCorrected());
        EXPECT_EQ("image/jpeg", utf8(picture->getMimeType().toString()));
    }
    // Sorted by key, index 0 is the back cover, whose 19 bytes ("no zero byte at all") are all
    // counted, and index 1 is the text item, which counts 0.
    EXPECT_EQ(19u, tag->getCoverArt(0)->getDataSize());
    EXPECT_EQ(0u, tag->getCoverArt(1)->getDataSize());
}

TEST_F(APETagTest, ChangingAPictureDropsItsDescriptionAndMovesItsKey) {
    writeFile(folder.file("photo.png"), Fixtures::get().png());
    const peru::P<apetag::CAPETag> tag = openTag();
    // Loading from a URI stores the file name as the description, which comes before the zero
    // byte.
    tag->addCoverArtFromURI(uriOf(folder.file("photo.png")), COVERARTTYPE_FRONTCOVER);
    tag->addCoverArt(blockOf(Fixtures::get().jpeg()), mime("image/jpeg"), COVERARTTYPE_MEDIA);
    EXPECT_EQ(std::string("photo.png\0", 10) + Fixtures::get().png(),
              itemValue((tag->getItem("COVER ART (FRONT)"))));
    const peru::P<ICoverArt> front = tag->getCoverArt(0);
    // Changing the type moves the item to the new type's key and leaves nothing under the old one.
    front->setType(COVERARTTYPE_BANDLOGO);
    EXPECT_EQ(COVERARTTYPE_BANDLOGO, front->getType());
    EXPECT_TRUE(tag->getItem("Cover Art (front)").isEmpty());
    front->setData(blockOf(Fixtures::get().jpeg()));
    // Setting new data rewrites the item without the "photo.png" description.
    EXPECT_EQ(std::string(1, '\0') + Fixtures::get().jpeg(), itemValue((tag->getItem("Cover Art (band logo)"))));
    // The MIME type now matches the new JPEG bytes, although it was never set.
    EXPECT_EQ("image/jpeg", utf8(front->getMimeType().toString()));
    // A type already held by another picture takes that picture's place.
    front->setType(COVERARTTYPE_MEDIA);
    ASSERT_EQ(1, tag->getCoverArtCount());
    EXPECT_EQ(COVERARTTYPE_MEDIA, tag->getCoverArt(0)->getType());
    tag->removeCoverArt(0);
    EXPECT_EQ(0, tag->getCoverArtCount());
}

TEST_F(APETagTest, SavingStripsID3v1) {
    {
        TagLib::APE::File file(path.c_str());
        // An ID3v1 tag is written with TagLib first, so the save below has one to strip.
        file.ID3v1Tag(true)->setTitle("v1");
        file.save();
    }
    const peru::P<apetag::CAPETag> tag = openTag();
    tag->setArtist("Artist");
    tag->save();
    tag->close();
    TagLib::APE::File file(path.c_str());
    // Saving through CAPETag leaves only the APE tag in the file.
    EXPECT_FALSE(file.hasID3v1Tag());
    EXPECT_EQ("Artist", file.APETag()->artist().to8Bit());
}

} // namespace
} // namespace filetag
