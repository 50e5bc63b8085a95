/*
 * Tests the colour conversions, pixel access on Image and the byte and pixel passes of
 * ImageOperations. Each conversion direction is first pinned on hand-picked edge cases. It is then
 * compared on 4,096 inputs with a Python colorsys reference, whose output file parseRows reads
 * back as rows of three numbers. The Image tests check 64-bit size arithmetic and how getPixel and
 * setPixel treat alpha and one-channel buffers. The ImageOperations tests run applyToBytes and
 * applyToPixels on several pool sizes.
 */
#include "ImageOperations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace zep {
namespace {

using test::TemporaryFolder;
using test::TestImage;

struct HsvCase {
    RgbColor rgb;
    float h;
    float s;
    int v;
};

TEST(ColorConversion, RgbToHsvEdgeCases) {
    // Grey and black give hue and saturation 0. For {255, 0, 128} red is largest and blue exceeds
    // green, so the hue is 60 × (0 − 128) / 255 = −30.118 degrees, which wraps by 360 to 329.882.
    const HsvCase cases[] = {
        {{0, 0, 0}, 0, 0, 0},       {{200, 200, 200}, 0, 0, 200}, {{255, 0, 0}, 0, 1, 255},
        {{0, 0, 255}, 240, 1, 255}, {{0, 255, 0}, 120, 1, 255},   {{255, 0, 128}, 329.882355f, 1, 255},
    };
    for (const HsvCase& c : cases) {
        const HsvColor hsv = rgbToHsv(c.rgb);
        EXPECT_FLOAT_EQ(hsv.h, c.h) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
        EXPECT_FLOAT_EQ(hsv.s, c.s);
        EXPECT_EQ(hsv.v, c.v);
    }
}

TEST(ColorConversion, HsvToRgbEdgeCases) {
    // Hue 360 wraps to 0, and a saturation of 0 or below gives grey at the value: (123, −0.5, 77)
    // gives 77 in every channel.
    EXPECT_EQ(hsvToRgb(360, 1, 200), hsvToRgb(0, 1, 200));
    EXPECT_EQ(hsvToRgb(0, 1, 200), (RgbColor{200, 0, 0}));
    EXPECT_EQ(hsvToRgb(123, 0, 77), (RgbColor{77, 77, 77}));
    EXPECT_EQ(hsvToRgb(123, -0.5f, 77), (RgbColor{77, 77, 77}));
    EXPECT_EQ(hsvToRgb(240, 1, 255), (RgbColor{0, 0, 255}));
    // Values a script can produce through hue: no undefined conversion.
    EXPECT_EQ(hsvToRgb(NAN, 0.5f, 100).r, 100);
    EXPECT_EQ(hsvToRgb(-1e30f, 0.5f, 100).r, 100);
}

// Reads numbers three at a time, one row per triple, and stops at the first failed extraction. A
// short or malformed output therefore gives fewer rows, which the size assertions catch.
std::vector<std::vector<double>> parseRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    double a, b, c;
    while (lines >> a >> b >> c)
        rows.push_back({a, b, c});
    return rows;
}

// 4,096 colours: a 16-level grid of the RGB cube.
std::vector<RgbColor> sampleColours() {
    std::vector<RgbColor> colours;
    // Level × 17 maps 0..15 onto 0..255 exactly, since 15 × 17 is 255, so both ends of every
    // channel are sampled.
    for (int r = 0; r < 16; ++r) {
        for (int g = 0; g < 16; ++g) {
            for (int b = 0; b < 16; ++b)
                colours.push_back({std::uint8_t(r * 17), std::uint8_t(g * 17), std::uint8_t(b * 17)});
        }
    }
    return colours;
}

TEST(ColorConversion, RgbToHsvAgreesWithColorsys) {
    const std::vector<RgbColor> colours = sampleColours();
    std::ostringstream input;
    for (const RgbColor& c : colours)
        input << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << '\n';
    TemporaryFolder folder;
    const auto reference =
        parseRows(test::runPython("colorsys_reference.py", {"rgb2hsv", folder.write("rgb.txt", input.str()).string()}));
    ASSERT_EQ(reference.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const HsvColor hsv = rgbToHsv(colours[i]);
        EXPECT_NEAR(hsv.h, reference[i][0], 1e-3) << i;
        EXPECT_NEAR(hsv.s, reference[i][1], 1e-6) << i;
        EXPECT_EQ(hsv.v, reference[i][2]) << i;
    }
}

TEST(ColorConversion, HsvToRgbAgreesWithColorsysUpToTruncation) {
    std::vector<HsvColor> colours;
    // Hue adds sevenths to i mod 360, and saturation runs from 1/64 to 1 in 64 steps. Value i × 37
    // mod 256 reaches every byte, since 37 is odd.
    for (int i = 0; i < 4096; ++i)
        colours.push_back({float(i % 360) + float(i % 7) / 7, float(1 + i % 64) / 64, std::uint8_t(i * 37 % 256)});
    std::ostringstream input;
    input.precision(9);
    for (const HsvColor& c : colours)
        input << c.h << ' ' << c.s << ' ' << int(c.v) << '\n';
    TemporaryFolder folder;
    const auto reference =
        parseRows(test::runPython("colorsys_reference.py", {"hsv2rgb", folder.write("hsv.txt", input.str()).string()}));
    ASSERT_EQ(reference.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const RgbColor rgb = hsvToRgb(colours[i].h, colours[i].s, colours[i].v);
        const int ours[3] = {rgb.r, rgb.g, rgb.b};
        for (int c = 0; c < 3; ++c) {
            // The result must be the floor of the reference, with 1e-3 of slack. A reference of
            // 127.9996 accepts 127 or 128, while 127.5 accepts only 127.
            EXPECT_GE(ours[c], std::floor(reference[i][c] - 1e-3)) << i << " channel " << c;
            EXPECT_LE(ours[c], std::floor(reference[i][c] + 1e-3)) << i << " channel " << c;
        }
    }
}

TEST(Image, SizesAreComputedIn64Bits) {
    // 65536 × 65536 is 2^32 pixels, one more than a 32-bit unsigned count can hold, so a 32-bit
    // product would wrap to 0.
    const Image large(65536, 65536, true, nullptr);
    EXPECT_EQ(large.pixelCount(), std::uint64_t{1} << 32);
    Image declared(16384, 16384, true, nullptr);
    declared.bitsPerChannel = 8;
    EXPECT_EQ(declared.byteCount(), std::uint64_t{1} << 30);
}

TEST(Image, PixelAccessIgnoresAlphaAndOneChannelStoresTheMean) {
    TestImage rgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, true);
    EXPECT_EQ(rgba.image.getPixel(1, 0), (RgbColor{5, 6, 7}));
    rgba.image.setPixel(1, 0, {9, 9, 9});
    EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 9, 9, 9, 8}));

    std::vector<std::uint8_t> grey(2, 0);
    Image single(2, 1, false, grey.data());
    // With one channel, setPixel stores the truncated mean of r, g and b: (10 + 20 + 31) / 3 =
    // 20.33 becomes 20.
    single.channels = 1;
    single.setPixel(1, 0, {10, 20, 31});
    EXPECT_EQ(grey[1], 20);
}

// Every pool size processes every byte once, also when the byte count is no
// multiple of the thread count; a byte operation makes RGBA opaque.
TEST(ImageOperations, ApplyToBytesCoversTheBufferAndForcesAlpha) {
    // The 21 bytes divide evenly among 3 threads but not among 4 or 8. A dropped remainder would
    // leave some bytes at 10.
    for (unsigned threads : {1u, 3u, 4u, 8u}) {
        ImageOperations operations(threads);
        TestImage rgb(7, 1, std::vector<std::uint8_t>(21, 10));
        operations.applyToBytes(rgb.image, [](std::uint8_t v) { return std::uint8_t(v + 1); });
        EXPECT_EQ(rgb.pixels, std::vector<std::uint8_t>(21, 11)) << threads;

        TestImage rgba(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true);
        operations.applyToBytes(rgba.image, [](std::uint8_t v) { return v; });
        EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255})) << threads;
    }
}

TEST(ImageOperations, ApplyToPixelsKeepsAlphaAndCoversMoreThreadsThanRows) {
    // Eight workers on a 2 × 2 image leave most workers without a row. The red and blue swap must
    // still reach both rows, and the alpha bytes 40 to 43 must stay as they were.
    ImageOperations operations(8);
    TestImage rgba(2, 2, {1, 2, 3, 40, 4, 5, 6, 41, 7, 8, 9, 42, 10, 11, 12, 43}, true);
    operations.applyToPixels(rgba.image, [](RgbColor p) { return RgbColor{p.b, p.g, p.r}; });
    EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{3, 2, 1, 40, 6, 5, 4, 41, 9, 8, 7, 42, 12, 11, 10, 43}));
}

}  // namespace
}  // namespace zep
