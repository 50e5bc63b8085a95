// Picture format detection and the repairs of the ID3 picture: MIME type
// texts that are no MIME types, and JPEG data that lost its first five bytes.

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>

#include "filetag/pictureMimeType.h"
#include "id3tag/CCoverArt.h"
#include "peru/CException.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

// The starts of a JFIF JPEG, an Exif JPEG and a PNG; the last constant is the JFIF start without
// its first five bytes.
const std::string JFIF_JPEG = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12);
const std::string EXIF_JPEG = std::string("\xFF\xD8\xFF\xE1\x00\x10" "Exif\x00\x00", 12);
const std::string PNG_START = std::string("\x89PNG\r\n\x1A\n", 8);
const std::string JPEG_WITHOUT_START = std::string("\x10JFIF\x00\x01\x01", 8);

std::string detected(const std::string& bytes) {
    // Returns a null pointer when no format is recognised, which the helper turns into "none".
    const peru::P<peru::CMimeType> found = detectPictureMimeType(bytes.data(), int64_t(bytes.size()), nullptr);
    return found ? utf8(found->toString()) : "none";
}

TEST(PictureMimeTypeTest, DetectsTheFourKindsByTheirFirstBytesAndNothingShort) {
    const struct {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {JFIF_JPEG, "image/jpeg"},
        {JFIF_JPEG.substr(0, 9), "none"},
        {EXIF_JPEG, "none"},
        {PNG_START, "image/png"},
        {PNG_START.substr(0, 3), "none"},
        {std::string("\x89", 1), "none"},
        {"BM", "image/bmp"},
        {"B", "none"},
        {"GIF89a", "image/gif"},
        {"GIF8", "none"},
        {"GIX89a", "none"},
        {"", "none"},
        {"RIFF", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, detected(c.bytes)) << c.bytes.size();
}

TEST(PictureMimeTypeTest, ValidMimeTypesHaveATypeAndASubtype) {
    EXPECT_TRUE(isValidMimeType("image/png"));
    EXPECT_FALSE(isValidMimeType(""));
    EXPECT_FALSE(isValidMimeType("jpg"));
    // A valid MIME type has exactly one slash; a second slash fails, as does text with no slash at
    // all.
    EXPECT_FALSE(isValidMimeType("image/png/x"));
}

class ID3PictureTest : public ::testing::Test {
protected:
    // The frame is a fixture member and CCoverArt is given its address, so any repair the picture
    // makes is visible afterwards in frame.
    peru::P<id3tag::CCoverArt> picture(const char* mimeType, const std::string& bytes) {
        frame.setMimeType(mimeType);
        frame.setPicture(TagLib::ByteVector(bytes.data(), unsigned(bytes.size())));
        frame.setDescription("description");
        return peru::createObject<id3tag::CCoverArt>(__FILE__, __LINE__, &frame, nullptr);
    }
    std::string storedMimeType() const { return frame.mimeType().to8Bit(true); }

    TagLib::ID3v2::AttachedPictureFrame frame;
};

TEST_F(ID3PictureTest, MimeTypesThatAreNoneAreReplacedWhenThePictureIsMade) {
    const struct {
        const char* stored;
        std::string bytes;
        const char* expected;
        bool corrected;
    } cases[] = {
        {"jpg", JFIF_JPEG, "image/jpeg", true},
        {"", PNG_START, "image/png", true},
        {"PNG", EXIF_JPEG, "image/png", true},
        {"JPEG", "unknown bytes", "image/jpeg", true},
        {"weird", "", "image/jpeg", true},
        {"image/png", JFIF_JPEG, "image/png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const peru::P<id3tag::CCoverArt> art = picture(c.stored, c.bytes);
        EXPECT_EQ(c.expected, storedMimeType());
        EXPECT_EQ(c.expected, utf8(art->getMimeType().toString()));
        EXPECT_EQ(c.corrected, art->isCorrected());
    }
}

TEST_F(ID3PictureTest, ATextThatStaysInvalidIsKeptAndRaisesOnReading) {
    const peru::P<id3tag::CCoverArt> art = picture("weird", "unknown bytes");
    EXPECT_EQ("weird", storedMimeType());
    EXPECT_TRUE(art->isCorrected());
    // The invalid text is left in the frame, so reading the MIME type throws even though a
    // correction was reported.
    EXPECT_THROW(art->getMimeType(), peru::CException);
}

TEST_F(ID3PictureTest, JpegDataWithoutItsFirstFiveBytesIsHandedOutRepaired) {
    const peru::P<id3tag::CCoverArt> art = picture("image/jpeg", JPEG_WITHOUT_START);
    EXPECT_FALSE(art->isCorrected());
    // The data is handed out with the five missing bytes prepended, and isCorrected turns true
    // only once getData has been called.
    EXPECT_EQ(std::string("\xFF\xD8\xFF\xE0\x00", 5) + JPEG_WITHOUT_START, bytesOf(art->getData()));
    EXPECT_TRUE(art->isCorrected());
    // getDataSize still reports the stored size, without the five prepended bytes.
    EXPECT_EQ(JPEG_WITHOUT_START.size(), art->getDataSize());
    EXPECT_EQ(JPEG_WITHOUT_START, frame.picture().data() == nullptr ? "" : std::string(frame.picture().data(), frame.picture().size()));
    EXPECT_EQ("description", frame.description().to8Bit());
    // Writing back the repaired data stores it in the frame and clears the description, so the
    // frame grows by five bytes.
    art->setData(art->getData());
    EXPECT_EQ("", frame.description().to8Bit());
    EXPECT_EQ(JPEG_WITHOUT_START.size() + 5, frame.picture().size());
}

TEST_F(ID3PictureTest, TheSameDataUnderAnotherTypeIsNotRepaired) {
    const peru::P<id3tag::CCoverArt> art = picture("image/png", JPEG_WITHOUT_START);
    // Under image/png the bytes are returned unchanged, and setData below keeps the description.
    EXPECT_EQ(JPEG_WITHOUT_START, bytesOf(art->getData()));
    EXPECT_FALSE(art->isCorrected());
    art->setData(blockOf("new"));
    EXPECT_EQ("description", frame.description().to8Bit());
}

TEST_F(ID3PictureTest, TypesUseTheStandardNumbersAndEmptyPicturesHaveNoData) {
    const peru::P<id3tag::CCoverArt> art = picture("image/png", "");
    // An empty picture has no data block at all rather than an empty one.
    EXPECT_FALSE(art->getData());
    EXPECT_EQ(0u, art->getDataSize());
    // The interface numbers 7 and 1 set the frame's LeadArtist and BackCover types, and getType
    // returns the interface number again.
    art->setType(7);
    EXPECT_EQ(TagLib::ID3v2::AttachedPictureFrame::LeadArtist, frame.type());
    EXPECT_EQ(7, art->getType());
    art->setType(1);
    EXPECT_EQ(TagLib::ID3v2::AttachedPictureFrame::BackCover, frame.type());
}

} // namespace
} // namespace filetag
