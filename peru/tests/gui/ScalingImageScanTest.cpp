// CScalingImageScan: pass-through at equal sizes, the interpolation of rows
// and columns, sources that need converting, and the row cursor.

#include <gtest/gtest.h>

#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/gui/CRGBAImageScan.h"
#include "peru/gui/CScalingImageScan.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// Builds a scan of the image in its own format and wraps it in a scaling scan of the given size.
P<CScalingImageScan> scalingScan(const P<CRGBAImage>& image, CSize size) {
    P<IImageScan> source = image->createScan(&image->getFormat(), nullptr, false, nullptr);
    return createObject<CScalingImageScan>(__FILE__, __LINE__, source.get(), &size);
}

TEST(ScalingImageScanTest, EqualSizesPassThrough) {
    P<CRGBAImage> image = imageOf(rgb565(), 2, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    P<IImageScan> source = image->createScan(&image->getFormat(), nullptr, false, nullptr);
    const CSize size(2, 2);
    CScalingImageScan scan(source, &size);
    EXPECT_EQ(scan.getPixelFormat().get(), source->getPixelFormat().get());
    ASSERT_TRUE(scan.nextLine());
    EXPECT_EQ(scan.getLineData(0), image->getPixels());
    EXPECT_EQ(source->getLine(), 0);
    EXPECT_EQ(scan.getLineLength(0), 4);
    EXPECT_EQ(scan.getRect(), CRect(0, 0, 2, 2));
}

TEST(ScalingImageScanTest, Interpolation) {
    struct Case {
        const char* name;
        CSize from;
        std::vector<uint8_t> bytes;  // RGBA pixels
        CSize to;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // Step 2^19: weights 0, 1024, then the last source pixel.
        {"row",
         {2, 1},
         {0, 10, 0, 0, 200, 30, 0, 255},
         {3, 1},
         {0, 10, 0, 0, 100, 20, 0, 127, 200, 30, 0, 255}},
        {"column",
         {1, 2},
         {0, 10, 0, 0, 200, 30, 0, 255},
         {1, 3},
         {0, 10, 0, 0, 100, 20, 0, 127, 200, 30, 0, 255}},
        // Step 349525: the last pixel keeps the weight 2047 of 2048 of the
        // last source pixel.
        {"to height 1 uses row 0",
         {2, 2},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 9, 9},
         {4, 1},
         {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 4, 5, 6, 7}},
        {"width 1 repeats", {1, 1}, {9, 8, 7, 6}, {3, 2}, {9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6,
                                                           9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}},
        {"to one pixel", {3, 3}, std::vector<uint8_t>(36, 50), {1, 1}, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = imageOf(rgba32(), c.from.width, c.from.height, c.bytes);
        P<CScalingImageScan> scan = scalingScan(image, c.to);
        EXPECT_TRUE(rgba32() == *scan->getPixelFormat()) << c.name;
        EXPECT_EQ(scan->getRect(), CRect(0, 0, c.to.width, c.to.height)) << c.name;
        EXPECT_EQ(scan->getLineLength(0), 4 * c.to.width) << c.name;
        // In the row case the middle pixel is (0 + 200) / 2 = 100 red, (10 + 30) / 2 = 20 green
        // and 255 x 1024 / 2048 = 127 alpha after truncation. The column case works the same way
        // along y.
        EXPECT_EQ(rowsOf(*scan), c.expected) << c.name;
        // A second pass after reset gives the same rows.
        scan->reset();
        EXPECT_EQ(rowsOf(*scan), c.expected) << c.name;
    }
}

// Formats the scaler reads directly keep their bit depth. 16-bit formats are widened first, 565 to
// 24-bit RGB and 1555 to 32-bit RGBA.
TEST(ScalingImageScanTest, SourcesAreConvertedWhenNeeded) {
    struct Case {
        const char* name;
        CRGBAPixelFormat format;
        std::vector<uint8_t> pixel;
        int outputBits;
        std::vector<uint8_t> expected;
    };
    // 0x001F sets all five bits of the low field, which widens to 255. 0xFC00 sets the alpha bit
    // and the five bits below it, giving 255 and full alpha.
    const Case cases[] = {
        {"BGR 24 read directly", bgr24(), {1, 2, 3}, 24, {1, 2, 3}},
        {"BGRA read directly", bgra32(), {1, 2, 3, 4}, 32, {1, 2, 3, 4}},
        {"RGB 565 becomes RGB 24", rgb565(), {0x1F, 0x00}, 24, {0, 0, 255}},
        {"ARGB 1555 becomes RGBA 32", argb1555(), {0x00, 0xFC}, 32, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        // Four equal pixels make a 2 x 2 image of one colour, so any interpolation weights yield
        // that colour and the 3 x 1 result is three copies of it.
        for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), c.pixel.begin(), c.pixel.end());
        P<CRGBAImage> image = imageOf(c.format, 2, 2, bytes);
        P<CScalingImageScan> scan = scalingScan(image, CSize(3, 1));
        // findRGBAPixelFormat gives null for a format that is not an RGBA pixel format, and
        // ASSERT_NE then stops this case before the pointer is used.
        const IRGBAPixelFormat* format = findRGBAPixelFormat(scan->getPixelFormat().get());
        ASSERT_NE(format, nullptr) << c.name;
        EXPECT_EQ(format->getBitsPerPixel(), c.outputBits) << c.name;
        std::vector<uint8_t> expected;
        for (int i = 0; i < 3; ++i)
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(rowsOf(*scan), expected) << c.name;
    }
}

TEST(ScalingImageScanTest, RowCursor) {
    P<CRGBAImage> image = imageOf(rgba32(), 2, 2, {});
    P<CScalingImageScan> scan = scalingScan(image, CSize(3, 4));
    EXPECT_EQ(scan->getLine(), -1);
    EXPECT_EQ(scan->skipLines(2), 2);
    EXPECT_EQ(scan->getLine(), 1);
    EXPECT_EQ(scan->skipLines(-1), 0);
    EXPECT_EQ(scan->skipLines(10), 3);
    EXPECT_EQ(scan->getLine(), 4);
    EXPECT_FALSE(scan->nextLine());
    // Arguments other than 0 are refused with CInvalidArgError.
    EXPECT_THROW(scan->getLineData(1), CInvalidArgError);
    EXPECT_THROW(scan->getLineLength(2), CInvalidArgError);
    // reset puts the cursor back to -1 so a new pass can begin.
    scan->reset();
    EXPECT_EQ(scan->getLine(), -1);
    EXPECT_TRUE(scan->nextLine());
}

// Construction refuses a negative or missing size, a missing source, and a width whose row length
// at 4 bytes per pixel overflows int.
TEST(ScalingImageScanTest, ArgumentsAreChecked) {
    P<CRGBAImage> image = imageOf(rgba32(), 2, 2, {});
    P<IImageScan> source = image->createScan(&image->getFormat(), nullptr, false, nullptr);
    const CSize negative(-1, 3);
    const CSize huge(0x7FFFFFFF, 1);
    EXPECT_THROW(CScalingImageScan(source, &negative), CInvalidArgError);
    EXPECT_THROW(CScalingImageScan(source, nullptr), CInvalidArgError);
    EXPECT_THROW(CScalingImageScan(nullptr, &negative), CInvalidArgError);
    EXPECT_THROW(CScalingImageScan(source, &huge), CInvalidArgError);
}

}  // namespace
}  // namespace peru::gui::test
