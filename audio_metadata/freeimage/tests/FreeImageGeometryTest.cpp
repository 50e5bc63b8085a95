// The canvas of the image reader: fitting, enlarging, cropping, border bands,
// the two pixel sizes and the integer scalers.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CFreeImageReader.h"
#include "freeImageTestSupport.h"
#include "freeimage/CError.h"

namespace freeimage::test {
namespace {

const Pixel GREY{200, 200, 200, 255};

Pixel grey(int, int) {
    return GREY;
}

// Column x of the picture in its blue byte, so crops can be seen.
Pixel columns(int x, int y) {
    // x up to 65535 is encoded whole, but y only modulo 256; the cases here use at most 400
    // columns and 300 rows.
    return Pixel{uint8_t(x & 0xFF), uint8_t(x >> 8), uint8_t(y & 0xFF), 255};
}

// crop holds left, top, width and height as fractions of the picture. canvasWidth, canvasHeight
// and picture are the expected canvas and the picture's rectangle in it. A fillAlpha of -1 leaves
// the reader's default.
struct GeometryCase {
    const char* name;
    int width, height;
    PixelFunction pixels;
    double crop[4];
    int targetWidth, targetHeight;
    bool allowEnlarge, fitToTarget;
    int fillAlpha;
    int canvasWidth, canvasHeight;
    ImageRect picture;
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, CanvasPictureAndBorderBands) {
    const GeometryCase& c = GetParam();
    TempFolder folder;
    writePicture(folder.file("in.png"), FIF_PNG, c.width, c.height, 32, c.pixels);
    const peru::P<IFreeImageReader> reader =
        factory()->createReader(peru::stringFromUTF8(folder.file("in.png").c_str()), nullptr);
    reader->setTargetSize(c.targetWidth, c.targetHeight, c.allowEnlarge, c.fitToTarget);
    reader->setCropRect(c.crop[0], c.crop[1], c.crop[2], c.crop[3]);
    if (c.fillAlpha >= 0) reader->setFillAlpha(c.fillAlpha);
    reader->open(true);
    EXPECT_EQ(reader->getWidth(), c.canvasWidth);
    EXPECT_EQ(reader->getHeight(), c.canvasHeight);
    EXPECT_EQ(reader->getImageRect(), c.picture);
    const peru::P<peru::gui::CRGBAImage> image = reader->createImage();
    reader->close();
    ASSERT_EQ(image->getSize().width, c.canvasWidth);
    ASSERT_EQ(image->getSize().height, c.canvasHeight);
    // Border pixels are black with the fill alpha, or with alpha 255 when no fill alpha was set.
    const Pixel border{0, 0, 0, uint8_t(c.fillAlpha >= 0 ? c.fillAlpha : 255)};
    // The expected crop in source pixels, cut at the picture's edge. For example,
    // CropPastTheEdgeIsCut on 40 x 30 starts at 20,15 and asks for 40 x 30 but keeps 20 x 15.
    const int cropLeft = int(c.width * c.crop[0]);
    const int cropTop = int(c.height * c.crop[1]);
    const int cropWidth = std::min(int(c.width * c.crop[2]), c.width - cropLeft);
    const int cropHeight = std::min(int(c.height * c.crop[3]), c.height - cropTop);
    // Only a picture drawn at its crop's own size is compared pixel by pixel; a scaled one must be
    // grey throughout.
    const bool plainCopy =
        c.picture.right - c.picture.left == cropWidth && c.picture.bottom - c.picture.top == cropHeight;
    for (int y = 0; y < c.canvasHeight; ++y) {
        for (int x = 0; x < c.canvasWidth; ++x) {
            const bool inside =
                x >= c.picture.left && x < c.picture.right && y >= c.picture.top && y < c.picture.bottom;
            const Pixel p = pixelAt(*image, x, y);
            if (!inside) {
                ASSERT_EQ(p, border) << x << "," << y;
            } else if (plainCopy) {
                ASSERT_EQ(p, c.pixels(cropLeft + x - c.picture.left, cropTop + y - c.picture.top)) << x << "," << y;
            } else {
                // A uniform picture stays uniform up to its last column.
                ASSERT_EQ(p, GREY) << x << "," << y;
            }
        }
    }
}

// HalfSizeFitted scales 400 x 300 by 0.5 to 200 x 150 and centres it with 25 rows above and below.
// NotEnlarged keeps 100 x 50 at 150,175 in the 400 x 400 canvas. Enlarged scales by 4 to 400 x 200
// from row 100. CropInTheMiddle keeps int(30 x 0.25) = 7 rows, and a target of 0 makes the canvas
// the crop's size.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryTest,
    ::testing::Values(
        GeometryCase{"HalfSizeFitted", 400, 300, grey, {0, 0, 1, 1}, 200, 200, true, true, -1, 200, 200, {0, 25, 200, 175}},
        GeometryCase{"NotEnlarged", 100, 50, grey, {0, 0, 1, 1}, 400, 400, false, true, -1, 400, 400, {150, 175, 250, 225}},
        GeometryCase{"Enlarged", 100, 50, grey, {0, 0, 1, 1}, 400, 400, true, true, 0, 400, 400, {0, 100, 400, 300}},
        GeometryCase{"TargetNotUsed", 100, 50, columns, {0, 0, 1, 1}, 400, 400, true, false, -1, 100, 50, {0, 0, 100, 50}},
        GeometryCase{"RightHalfCropped", 400, 300, columns, {0.5, 0, 0.5, 1}, 0, 0, true, true, -1, 200, 300, {0, 0, 200, 300}},
        GeometryCase{"CropInTheMiddle", 40, 30, columns, {0.25, 0.5, 0.5, 0.25}, 0, 0, true, true, 7, 20, 7, {0, 0, 20, 7}},
        GeometryCase{"CropPastTheEdgeIsCut", 40, 30, columns, {0.5, 0.5, 1, 1}, 0, 0, true, true, -1, 20, 15, {0, 0, 20, 15}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// The 400 x 300 picture fits a 200 x 200 canvas as in HalfSizeFitted, so rows 25 to 174 hold grey
// and the rest are the black border.
TEST(FreeImageGeometryTest, ThreeBytePixelsStartAtTheOutputTopWithAnyRowDistance) {
    TempFolder folder;
    writePicture(folder.file("in.png"), FIF_PNG, 400, 300, 24, grey);
    const peru::P<IFreeImageReader> reader =
        factory()->createReader(peru::stringFromUTF8(folder.file("in.png").c_str()), nullptr);
    reader->setTargetSize(200, 200, true, true);
    reader->open(false);
    ASSERT_EQ(reader->getPixelFormat()->getBitsPerPixel(), 24);
    // 600 is exactly 200 pixels of 3 bytes. 603 and 611 are no multiple of 3, so a reader that
    // counted rows in pixels would drift.
    for (const int stride : {600, 603, 611}) {
        std::vector<uint8_t> buffer(size_t(stride) * 200 + 16, 0xAB);
        reader->copyPixels(buffer.data(), stride);
        const auto at = [&](int x, int y) { return buffer.data() + size_t(y) * stride + size_t(x) * 3; };
        for (int y = 0; y < 200; ++y) {
            const bool picture = y >= 25 && y < 175;
            for (const int x : {0, 100, 199}) {
                const uint8_t expected = picture ? 200 : 0;
                ASSERT_EQ(at(x, y)[0], expected) << stride << ": " << x << "," << y;
                ASSERT_EQ(at(x, y)[2], expected);
            }
            // Bytes between the rows are not the canvas's.
            if (stride > 600 && y < 199) {
                ASSERT_EQ(at(200, y)[0], 0xAB);
            }
        }
        // The 16 bytes after the last row must stay untouched.
        EXPECT_EQ(buffer.back(), 0xAB);
    }
}

TEST(FreeImageGeometryTest, ARowDistanceShorterThanTheCanvasIsRefusedBeforeWriting) {
    TempFolder folder;
    writePicture(folder.file("in.png"), FIF_PNG, 20, 10, 32, grey);
    const peru::P<IFreeImageReader> reader =
        factory()->createReader(peru::stringFromUTF8(folder.file("in.png").c_str()), nullptr);
    reader->open(true);
    // 19 pixels of 4 bytes is one pixel short of the 20-pixel row. The buffer must stay unchanged,
    // so the check comes before any byte is written.
    std::vector<uint8_t> buffer(20 * 4 * 10, 0xAB);
    const LogCapture log;
    EXPECT_THROW(reader->copyPixels(buffer.data(), 19 * 4), CError);
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xAB));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "2:CFreeImageReader:The given buffer has a line distance of 19 pixels of 4 bytes each. "
                              "Expected are 20 pixels.");
}

TEST(FreeImageGeometryTest, BilinearScalingWeighsNeighboursAndKeepsTheLastColumn) {
    // One row, black to white, stretched to five pixels: the steps are even
    // and the last column takes the last source pixel.
    const uint8_t source[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    uint8_t out[5 * 4] = {};
    // A 2 x 1 source with 8-byte rows goes into a 5 x 1 output with 20-byte rows. Each step is 255
    // / 4 = 63.75, which appears as 63, 127 and 191 within the allowed 1.
    CFreeImageReader::scaleBilinear(source, 2, 1, 8, out, 0, 0, 5, 1, 20);
    const int expected[5] = {0, 63, 127, 191, 255};
    for (int x = 0; x < 5; ++x) EXPECT_NEAR(out[x * 4], expected[x], 1) << x;
    // A one pixel wide source is its own right neighbour.
    const uint8_t column[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    uint8_t wide[3 * 3 * 4] = {};
    // A 1 x 2 column goes into 3 x 3. The middle row lies halfway between the two source pixels,
    // so it gets (10 + 50) / 2 = 30, and the last row ends with the second pixel's 80.
    CFreeImageReader::scaleBilinear(column, 1, 2, 4, wide, 0, 0, 3, 3, 12);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(wide[x * 4], 10);
        EXPECT_EQ(wide[2 * 12 + x * 4 + 3], 80);
        EXPECT_EQ(wide[12 + x * 4], 30);
    }
}

TEST(FreeImageGeometryTest, NearestScalingOfTheSameSizeIsACopy) {
    const uint8_t source[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t out[2 * 2 * 4] = {};
    // At the same size, each output pixel maps to its own source pixel.
    CFreeImageReader::scaleNearest(source, 2, 2, 8, out, 0, 0, 2, 2, 8);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(source, source + 16));
}

} // namespace
} // namespace freeimage::test
