// CBitmapImageSaver: the 54-byte header field by field, rows bottom first in
// B, G, R, A order, the file written through a URI, and read back.

#include <gtest/gtest.h>

#include "imageFormatTestSupport.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/gui/CBitmapImageSaver.h"
#include "tempFolderTestSupport.h"

namespace peru::gui::test {
namespace {

// Checks the bitmap saver's output byte for byte: a 54-byte header, then four bytes per pixel in
// B, G, R, A order, rows bottom first and without row padding. saveToMemory writes an image into a
// memory stream and returns the bytes. readBack undoes the layout using only the header's width,
// height and data offset, so a save followed by readBack must give the source pixels in RGBA
// order. le32 and le16 read the little-endian header fields at a byte offset.
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    // Only the top byte is widened to uint32_t before its shift: as an int, a byte of 0x80 or more
    // shifted by 24 would overflow into the sign bit, while the lower bytes fit after promotion to
    // int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}
uint32_t le16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// The bitmap's pixels as a top-down RGBA image, from the header it carries.
P<CRGBAImage> readBack(const std::vector<uint8_t>& file) {
    const int width = int(le32(file, 18));
    const int height = int(le32(file, 22));
    std::vector<uint8_t> rgba;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            // Example for the 3 x 2 image: the top output row reads file row y = 1, so its first
            // pixel starts at 54 + (1 x 3 + 0) x 4 = 66.
            const size_t at = le32(file, 10) + (size_t(y) * width + x) * 4;
            // The file stores B, G, R, A, so bytes 2, 1, 0, 3 give R, G, B, A.
            rgba.insert(rgba.end(), {file[at + 2], file[at + 1], file[at], file[at + 3]});
        }
    return imageOf(rgba32(), width, height, rgba);
}

// Six distinct pixels, R G B A each: top row 1..3, bottom row 4..6.
const std::vector<uint8_t> kPixels = {
    0x11, 0x12, 0x13, 0xF1, 0x21, 0x22, 0x23, 0xF2, 0x31, 0x32, 0x33, 0xF3,
    0x41, 0x42, 0x43, 0xF4, 0x51, 0x52, 0x53, 0xF5, 0x61, 0x62, 0x63, 0xF6,
};

std::vector<uint8_t> saveToMemory(IImage* image) {
    P<CBitmapImageSaver> saver = createObject<CBitmapImageSaver>(__FILE__, __LINE__);
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    // Format 0 is the only one canSave accepts, as FormatsAndBadArguments checks.
    saver->saveImage(image, target.get(), 0, nullptr, true);
    return blockBytes(target->getMemoryBlock().get());
}

TEST(BitmapImageSaverTest, HeaderFields) {
    P<IImage> image = imageOf(rgba32(), 3, 2, kPixels);
    const std::vector<uint8_t> file = saveToMemory(image.get());
    // 78 = 54 header bytes + 3 x 2 pixels x 4 bytes.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const struct {
        size_t offset;
        int size;
        uint32_t value;
    } fields[] = {
        {2, 4, 78},   {6, 4, 0},   {10, 4, 54}, {14, 4, 40},   {18, 4, 3},    {22, 4, 2},
        {26, 2, 1},   {28, 2, 32}, {30, 4, 0},  {34, 4, 24},   {38, 4, 2835}, {42, 4, 2835},
        {46, 4, 0},   {50, 4, 0},
    };
    // Each field is read at its own width; the size 78, data offset 54, width 3, height 2, 32 bits
    // per pixel and 24 pixel bytes all follow from the 3 x 2 image.
    for (const auto& f : fields)
        EXPECT_EQ(f.size == 4 ? le32(file, f.offset) : le16(file, f.offset), f.value) << f.offset;
}

TEST(BitmapImageSaverTest, BottomRowFirstInBGRA) {
    P<IImage> image = imageOf(rgba32(), 3, 2, kPixels);
    const std::vector<uint8_t> file = saveToMemory(image.get());
    ASSERT_EQ(file.size(), 78u);
    const std::vector<uint8_t> pixels(file.begin() + 54, file.end());
    // The bottom source row (pixels 4 to 6) comes first, each pixel with its red and blue bytes
    // swapped.
    EXPECT_EQ(pixels, std::vector<uint8_t>({
                          0x43, 0x42, 0x41, 0xF4, 0x53, 0x52, 0x51, 0xF5, 0x63, 0x62, 0x61, 0xF6,
                          0x13, 0x12, 0x11, 0xF1, 0x23, 0x22, 0x21, 0xF2, 0x33, 0x32, 0x31, 0xF3,
                      }));
    EXPECT_EQ(bytesOf(*readBack(file)), kPixels);
}

TEST(BitmapImageSaverTest, ImagesOfEveryShapeReadBack) {
    struct Case {
        const char* name;
        P<CRGBAImage> image;
    };
    std::vector<uint8_t> many(5 * 4 * 4);
    for (size_t i = 0; i < many.size(); ++i) many[i] = uint8_t(i * 7);
    P<CRGBAImage> bottomUp = imageOf(rgba32(), 3, 2, kPixels);
    bottomUp->flipVertically();
    // A stride of 16 for a 2-pixel row leaves 8 bytes of padding per row; the size check below
    // shows the padding is not written.
    P<CRGBAImage> padded = createObject<CRGBAImage>(__FILE__, __LINE__, CSize(2, 2), rgba32(), 16);
    padded->fill(0x332211, 0.5);
    const Case cases[] = {
        {"empty", imageOf(rgba32(), 0, 0, {})},
        {"one pixel", imageOf(rgba32(), 1, 1, {9, 8, 7, 6})},
        {"column", imageOf(rgba32(), 1, 4, std::vector<uint8_t>(many.begin(), many.begin() + 16))},
        {"5 x 4", imageOf(rgba32(), 5, 4, many)},
        {"bottom-up source", bottomUp},
        {"padded rows", padded},
        {"other format", imageOf(bgra32(), 3, 2, kPixels)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = saveToMemory(c.image.get());
        const CSize size = c.image->getSize();
        // No padding in the file: 2 x 2 gives 54 + 16 = 70 bytes, and the empty image gives the
        // header alone.
        ASSERT_EQ(file.size(), 54u + size_t(size.width) * size.height * 4) << c.name;
        P<CRGBAImage> back = readBack(file);
        EXPECT_EQ(back->getSize(), size) << c.name;
        // The expected bytes come from converting the source to rgba32, so the bottom-up, padded
        // and bgra32 cases are compared by content rather than by memory layout.
        CRGBAImage expected(*c.image, rgba32(), 0);
        EXPECT_EQ(bytesOf(*back), bytesOf(expected)) << c.name;
    }
}

TEST(BitmapImageSaverTest, FormatsAndBadArguments) {
    P<CBitmapImageSaver> saver = createObject<CBitmapImageSaver>(__FILE__, __LINE__);
    const struct {
        int32_t format;
        bool can;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {-1, false}};
    // Only format 0 is accepted; other and negative values are refused.
    for (const auto& c : cases) EXPECT_EQ(saver->canSave(c.format, nullptr, true), c.can) << c.format;

    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    EXPECT_THROW(saver->trySaveImage(nullptr, target.get(), 0, nullptr, true), CInvalidArgError);
    P<IImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 4});
    // The cast selects the stream overload, since a bare nullptr could also match the URI form.
    EXPECT_THROW(saver->trySaveImage(image.get(), static_cast<IOutStream*>(nullptr), 0, nullptr, true),
                 CInvalidArgError);
}

TEST(BitmapImageSaverTest, SavesThroughTheStreamManager) {
    peru::test::TempFolder folder;
    const std::string path = folder.file("picture.bmp");
    P<CBitmapImageSaver> saver = createObject<CBitmapImageSaver>(__FILE__, __LINE__);
    P<IImage> image = imageOf(rgba32(), 3, 2, kPixels);
    saver->saveImage(image.get(), peru::test::fileURI(path).get(), 0, nullptr, true);
    const std::string content = peru::test::readFile(path);
    const std::vector<uint8_t> file(content.begin(), content.end());
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(bytesOf(*readBack(file)), kPixels);
    EXPECT_EQ(folder.names(), std::vector<std::string>({"picture.bmp"}));
}

}  // namespace
}  // namespace peru::gui::test
