// CRGBAImage::scale: the columns and rows each filter picks, the exact
// arithmetic of the bilinear and linear-light filters on small images,
// threads, bottom-up sources, refused modes and sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/gui/imageScaling.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// Pixel bytes: column, row, 100 + column, 200.
P<CRGBAImage> indexed(int width, int height) {
    // Bytes 0 and 1 differ for every pixel, so the scaled output shows which source column and row
    // each pixel was taken from.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {uint8_t(x), uint8_t(y), uint8_t(100 + x), 200});
    }
    return imageOf(rgba32(), width, height, bytes);
}

// Collects one byte of each pixel in the first row; byte 0 is the source column in an indexed
// image.
std::vector<int> columnsOf(const IRGBAImage& image, int byte = 0) {
    std::vector<int> values;
    const auto* row = static_cast<const uint8_t*>(image.getPixels());
    for (int x = 0; x < image.getSize().width; ++x) values.push_back(row[x * 4 + byte]);
    return values;
}

// Walks column 0 by the stride, so a wrong stride shows; byte 1 is the source row in an indexed
// image.
std::vector<int> rowsOfColumn0(const IRGBAImage& image, int byte = 1) {
    std::vector<int> values;
    const auto* pixels = static_cast<const uint8_t*>(image.getPixels());
    for (int y = 0; y < image.getSize().height; ++y)
        values.push_back(pixels[y * image.getStride() + byte]);
    return values;
}

// Mode 0 maps the first and last pixels onto the first and last source pixels: the picks are index
// x (from - 1) / (to - 1) rounded down, so 3 to 5 steps by 0.5 to 0, 0, 1, 1, 2, and 4 to 2 steps
// by 3 to 0, 3; the output is packed, and byte 3 stays 200.
TEST(ImageScalingTest, NearestPicksCornerAlignedColumnsAndRows) {
    struct Case {
        CSize from;
        CSize to;
        std::vector<int> columns;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {{3, 1}, {5, 1}, {0, 0, 1, 1, 2}, {0}},
        {{5, 1}, {3, 1}, {0, 2, 4}, {0}},
        {{5, 4}, {1, 1}, {0}, {0}},
        {{1, 3}, {1, 5}, {0}, {0, 0, 1, 1, 2}},
        {{4, 5}, {4, 3}, {0, 1, 2, 3}, {0, 2, 4}},
        {{4, 5}, {2, 1}, {0, 3}, {0}},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = indexed(c.from.width, c.from.height);
        image->scale(c.to, 0);
        EXPECT_EQ(image->getSize(), c.to);
        EXPECT_EQ(image->getStride(), 4 * c.to.width);
        EXPECT_EQ(columnsOf(*image), c.columns);
        EXPECT_EQ(rowsOfColumn0(*image), c.rows);
        EXPECT_EQ(columnsOf(*image, 3), std::vector<int>(c.columns.size(), 200));
    }
}

// One row (or column) of byte-0 values and alphas, scaled in mode 1.
TEST(ImageScalingTest, BilinearArithmetic) {
    struct Case {
        const char* name;
        std::vector<uint8_t> values;
        std::vector<uint8_t> alphas;
        int newLength;
        std::vector<int> expected;
        std::vector<int> expectedAlpha;
    };
    // The 16.16 step is from / to: 2 to 4 gives 32768 and 2 to 6 gives 21845; byte 3 is never
    // blended, each pixel takes the left sample's, so "enlarge" keeps alpha 0 at weight 128.
    const Case cases[] = {
        // Step 32768: weights 0, 128, 0, 128; the last sample repeats.
        {"enlarge", {0, 200}, {0, 255}, 4, {0, 100, 200, 200}, {0, 0, 255, 255}},
        {"shrink", {10, 20, 30, 40}, {1, 2, 3, 4}, 2, {10, 30}, {1, 3}},
        {"to one", {10, 20, 30}, {1, 2, 3}, 1, {10}, {1}},
        // Step 21845: a + ((b x wx) >> 8) - ((a x wx) >> 8) with wx = 85,
        // 170 and 255, all still left of the second sample.
        {"thirds",
         {90, 255},
         {7, 9},
         6,
         {90, 90 + 84 - 29, 90 + 169 - 59, 90 + 254 - 89, 255, 255},
         {7, 7, 7, 7, 9, 9}},
    };
    for (const Case& c : cases) {
        const int length = int(c.values.size());
        std::vector<uint8_t> bytes;
        // Each value becomes a pixel of byte 0 = value, two zero bytes and byte 3 = its alpha.
        for (int i = 0; i < length; ++i)
            bytes.insert(bytes.end(), {c.values[size_t(i)], 0, 0, c.alphas[size_t(i)]});
        P<CRGBAImage> row = imageOf(rgba32(), length, 1, bytes);
        row->scale(CSize(c.newLength, 1), 1);
        EXPECT_EQ(columnsOf(*row), c.expected) << c.name;
        EXPECT_EQ(columnsOf(*row, 3), c.expectedAlpha) << c.name;
        // The same values down a column: rows are weighted alike, but the
        // fourth byte comes from the upper sample.
        P<CRGBAImage> column = imageOf(rgba32(), 1, length, bytes);
        column->scale(CSize(1, c.newLength), 1);
        EXPECT_EQ(rowsOfColumn0(*column, 0), c.expected) << c.name;
        EXPECT_EQ(rowsOfColumn0(*column, 3), c.expectedAlpha) << c.name;
    }
}

// Opposite corners of the 2 x 2 source have alpha 0 and 255; after scaling to 8 x 8 all 64 alphas
// are still 0 or 255, since byte 3 is copied from one sample, never blended.
TEST(ImageScalingTest, BilinearKeepsHardAlphaEdges) {
    P<CRGBAImage> image =
        imageOf(rgba32(), 2, 2, {9, 9, 9, 0, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 0});
    image->scale(CSize(8, 8), 1);
    const auto* pixels = static_cast<const uint8_t*>(image->getPixels());
    for (int i = 0; i < 64; ++i) {
        const int alpha = pixels[i * 4 + 3];
        EXPECT_TRUE(alpha == 0 || alpha == 255) << i;
    }
}

// The byte the two tables give back for a source byte.
int throughTables(int value) {
    // The float cast rounds the linear value to float, as linearTable holds it, before the index
    // is computed.
    const double linear = double(float(std::pow(value / 255.0, 2.2)));
    const int index = int(linear * 200000);
    // 0.4545... is 1 / 2.2, and both the index and the result are truncated, not rounded.
    return int(std::pow(index / 200000.0, 0.45454545454545453) * 255);
}

// The gamma table is indexed by linear value x 200000: index 100000 (0.5) gives 186 because 0.5 ^
// (1 / 2.2) x 255 is about 186.1, and it reaches at least to 249999, still 255.
TEST(ImageScalingTest, LinearLightTables) {
    const float* linear = scaling::linearTable();
    const uint8_t* gamma = scaling::gammaTable();
    EXPECT_EQ(gamma[100000], 186);
    EXPECT_EQ(gamma[200000], 255);
    EXPECT_EQ(gamma[249999], 255);
    EXPECT_EQ(gamma[0], 0);
    for (int value = 0; value < 256; ++value) {
        const int back = gamma[int(double(linear[value]) * 200000)];
        EXPECT_EQ(back, throughTables(value)) << value;
        // Truncation can drop a byte by one on the way through both tables; only 0 and 255 come
        // back exact.
        if (value == 0 || value == 255) {
            EXPECT_EQ(back, value);
        } else {
            EXPECT_GE(back, value - 1) << value;
            EXPECT_LE(back, value) << value;
        }
    }
}

// Each 2 x 2 block averages to 0.5 in linear light, which the gamma table turns into 186, not the
// 127 or 128 a plain average of the bytes would give; alpha stays 255.
TEST(ImageScalingTest, LinearLightAveragesBlocks) {
    // Each 2 x 2 block holds two black and two white pixels.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            bytes.insert(bytes.end(), {v, v, v, 255});
        }
    }
    P<CRGBAImage> image = imageOf(rgba32(), 4, 4, bytes);
    image->scale(CSize(2, 2), 2);
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{186, 186, 186, 255, 186, 186, 186, 255, 186,
                                                     186, 186, 255, 186, 186, 186, 255}));
}

// Shrinks, enlargements and 1-pixel sources of one colour in mode 2 keep every byte within one
// below the value, exact for 0 and 255.
TEST(ImageScalingTest, LinearLightOneColour) {
    struct Case {
        CSize from;
        CSize to;
    };
    const Case cases[] = {{{4, 4}, {2, 2}}, {{6, 3}, {2, 1}}, {{1, 1}, {5, 1}}, {{1, 2}, {7, 4}},
                          {{3, 3}, {1, 1}}, {{7, 5}, {3, 2}}, {{3, 2}, {8, 9}}, {{5, 2}, {3, 7}}};
    for (const Case& c : cases) {
        for (const uint8_t value :
             {uint8_t(0), uint8_t(1), uint8_t(77), uint8_t(128), uint8_t(254), uint8_t(255)}) {
            P<CRGBAImage> image = imageOf(rgba32(), c.from.width, c.from.height, {});
            // memset fills byte 3 too, so the alpha goes through the same check.
            std::memset(image->getBuffer(), value, size_t(image->getBufferSize()));
            image->scale(c.to, 2);
            const std::vector<uint8_t> bytes = bytesOf(*image);
            ASSERT_EQ(bytes.size(), size_t(c.to.width * c.to.height * 4));
            for (const uint8_t byte : bytes) {
                if (value == 0 || value == 255) {
                    EXPECT_EQ(byte, value) << "from " << c.from.width << "x" << c.from.height;
                } else {
                    EXPECT_GE(byte, value - 1)
                        << int(value) << " from " << c.from.width << "x" << c.from.height;
                    EXPECT_LE(byte, value)
                        << int(value) << " from " << c.from.width << "x" << c.from.height;
                }
            }
        }
    }
}

// A single source pixel widened in mode 2 repeats in every column: each colour byte passes through
// both tables, and alpha 255 stays 255.
TEST(ImageScalingTest, LinearLightRepeatsAOnePixelWideImage) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {10, 100, 200, 255});
    image->scale(CSize(4, 1), 2);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(columnsOf(*image, 0)[size_t(x)], throughTables(10));
        EXPECT_EQ(columnsOf(*image, 1)[size_t(x)], throughTables(100));
        EXPECT_EQ(columnsOf(*image, 2)[size_t(x)], throughTables(200));
        EXPECT_EQ(columnsOf(*image, 3)[size_t(x)], 255);
    }
}

// Mode 3 is refused as unknown further down, yet here no call throws and the same buffer stays, so
// a same-size scale returns before the mode is checked.
TEST(ImageScalingTest, SameSizeKeepsTheBuffer) {
    std::vector<uint8_t> borrowed(16, 7);
    CRGBAImage image(borrowed.data(), CSize(2, 2), rgba32(), 0, false);
    for (int mode : {0, 1, 2, 3}) image.scale(CSize(2, 2), mode);
    EXPECT_EQ(image.getBuffer(), borrowed.data());
}

// An unknown mode raises a CError other than CInvalidArgError with the message "unknown scaling
// mode", sizes out of range raise CInvalidArgError, and either way the buffer, size and bytes stay
// as they were.
TEST(ImageScalingTest, RefusedCallsLeaveTheImageAsItWas) {
    struct Case {
        const char* name;
        CSize size;
        int mode;
        bool unknownMode;
    };
    const Case cases[] = {
        {"mode 3", {4, 4}, 3, true},
        {"mode -1", {4, 4}, -1, true},
        {"negative size", {-4, 4}, 0, false},
        {"nearest beyond 16.16", {40000, 1}, 0, false},
        {"bilinear beyond 16.16", {1, 32768}, 1, false},
        {"gigabytes", {30000, 30000}, 2, false},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = indexed(3, 2);
        const std::vector<uint8_t> before = bytesOf(*image);
        const void* buffer = image->getBuffer();
        if (c.unknownMode) {
            try {
                image->scale(c.size, c.mode);
                ADD_FAILURE() << c.name;
            } catch (const CInvalidArgError&) {
                ADD_FAILURE() << c.name;
            } catch (const CError& error) {
                EXPECT_EQ(utf8Of(error.getMessage()), "unknown scaling mode") << c.name;
            }
        } else {
            EXPECT_THROW(image->scale(c.size, c.mode), CInvalidArgError) << c.name;
        }
        EXPECT_EQ(image->getBuffer(), buffer) << c.name;
        EXPECT_EQ(image->getSize(), CSize(3, 2)) << c.name;
        EXPECT_EQ(bytesOf(*image), before) << c.name;
    }
    // A three-byte pixel format is refused even for a valid size and mode.
    P<CRGBAImage> threeBytes = imageOf(bgr24(), 2, 2, {});
    EXPECT_THROW(threeBytes->scale(CSize(4, 4), 0), CInvalidArgError);
}

// A 0 x 3 source scaled to 2 x 2 gives 16 zero bytes, and scaling to 0 x 5 drops the buffer to
// null yet keeps the 0 x 5 size; modes 0 to 2 all agree.
TEST(ImageScalingTest, EmptyImages) {
    for (int mode = 0; mode < 3; ++mode) {
        CRGBAImage empty(CSize(0, 3), rgba32(), 0);
        empty.scale(CSize(2, 2), mode);
        EXPECT_EQ(bytesOf(empty), std::vector<uint8_t>(16, 0)) << mode;
        P<CRGBAImage> image = indexed(3, 3);
        image->scale(CSize(0, 5), mode);
        EXPECT_EQ(image->getBuffer(), nullptr) << mode;
        EXPECT_EQ(image->getSize(), CSize(0, 5)) << mode;
    }
}

TEST(ImageScalingTest, BottomUpSourcesGiveTheSameResult) {
    std::mt19937 random(5);
    std::vector<uint8_t> bytes(7 * 5 * 4);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    for (int mode = 0; mode < 3; ++mode) {
        P<CRGBAImage> topDown = imageOf(rgba32(), 7, 5, bytes);
        // The same rows stored in reverse order, read through a negative stride.
        std::vector<uint8_t> reversed;
        for (int y = 4; y >= 0; --y)
            reversed.insert(reversed.end(), bytes.begin() + y * 28, bytes.begin() + y * 28 + 28);
        P<CRGBAImage> bottomUp = imageOf(rgba32(), 7, 5, reversed);
        bottomUp->flipVertically();
        topDown->scale(CSize(4, 9), mode);
        bottomUp->scale(CSize(4, 9), mode);
        // The scaled bottom-up image matches the top-down one byte for byte and has a positive
        // stride, so the result is stored top down whatever the source.
        EXPECT_EQ(bytesOf(*bottomUp), bytesOf(*topDown)) << mode;
        EXPECT_GT(bottomUp->getStride(), 0);
    }
}

// Scales through the functions directly with 1, 2, 3 and 8 threads; the 0xCD fill makes any row a
// thread misses show as a difference, and heights of 1 and 7 give fewer rows than 8 threads.
TEST(ImageScalingTest, ThreadsGiveTheSameRowsAsOneThread) {
    std::mt19937 random(11);
    const int width = 97;
    const int height = 61;
    std::vector<uint8_t> bytes(size_t(width * height * 4));
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    // Pointer, stride in bytes, width and height, in that order.
    const scaling::SourcePixels source{bytes.data(), width * 4, width, height};
    for (const CSize size : {CSize(50, 130), CSize(200, 7), CSize(13, 1)}) {
        for (int mode = 0; mode < 2; ++mode) {
            std::vector<uint8_t> single(size_t(size.width * size.height * 4));
            const scaling::TargetPixels singleTarget{single.data(), size.width * 4, size.width,
                                                     size.height};
            if (mode == 0) scaling::scaleNearest(source, singleTarget, 1);
            if (mode == 1) scaling::scaleBilinear(source, singleTarget, 1);
            for (int threads : {2, 3, 8}) {
                std::vector<uint8_t> parallel(single.size(), 0xCD);
                const scaling::TargetPixels target{parallel.data(), size.width * 4, size.width,
                                                   size.height};
                if (mode == 0) scaling::scaleNearest(source, target, threads);
                if (mode == 1) scaling::scaleBilinear(source, target, threads);
                EXPECT_EQ(parallel, single) << mode << " with " << threads << " threads";
            }
        }
    }
}

// 3 x 2 scaled to 6 x 4 gives a buffer of 6 x 4 x 4 = 96 bytes, sized exactly to the new image.
TEST(ImageScalingTest, OldBlockIsReleased) {
    P<CRGBAImage> image = indexed(3, 2);
    image->scale(CSize(6, 4), 1);
    EXPECT_EQ(image->getBufferSize(), 96);
    std::vector<uint8_t> borrowed(24, 1);
    // The borrowed buffer is left where it is: scaling moves the image onto a buffer of its own,
    // and the 1 x 1 result holds source bytes that are all 1.
    CRGBAImage borrowing(borrowed.data(), CSize(3, 2), rgba32(), 0, false);
    borrowing.scale(CSize(1, 1), 0);
    EXPECT_NE(borrowing.getBuffer(), borrowed.data());
    EXPECT_EQ(bytesOf(borrowing), (std::vector<uint8_t>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace peru::gui::test
