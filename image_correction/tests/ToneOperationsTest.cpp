/*
 * Checks the per-pixel tone and colour operations of ImageOperations against exact byte values on
 * small test images, mostly a 256-level ramp read back with at(level). The cases cover edge inputs
 * such as NaN, infinity, zero and negative parameters, and check whether alpha survives. The
 * white-balance tests also cover the refusal path, where a checked call returns false and leaves
 * the pixels untouched.
 */
#include "ImageOperations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zep {
namespace {

using test::Ramp;
using test::TestImage;

class ToneOperations : public ::testing::Test {
protected:
    ImageOperations operations{2};
    Ramp ramp;
};

TEST_F(ToneOperations, GammaOneIsTheIdentity) {
    operations.gamma(ramp.image, 1);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(ramp.at(level), level);
}

TEST_F(ToneOperations, GammaEdgeValues) {
    struct Case {
        float gamma;
        int at0, at1, at128, at254, at255;
    };
    // These values fit an exponent of 1/gamma with truncation. Gamma 2 maps 128 to 255 * sqrt(128
    // / 255) = 180.7, stored as 180. Gamma 0 sends every level below 255 to 0, and gamma -1 sends
    // every level, 0 included, to 255.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 255},
        {-1, 255, 255, 255, 255, 255},
        {2, 0, 15, 180, 254, 255},
        // A script's 0/0: no undefined conversion; pow(1, NaN) is 1.
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        Ramp fresh;
        operations.gamma(fresh.image, c.gamma);
        EXPECT_EQ(fresh.at(0), c.at0) << c.gamma;
        EXPECT_EQ(fresh.at(1), c.at1) << c.gamma;
        EXPECT_EQ(fresh.at(128), c.at128) << c.gamma;
        EXPECT_EQ(fresh.at(254), c.at254) << c.gamma;
        EXPECT_EQ(fresh.at(255), c.at255) << c.gamma;
    }
}

TEST_F(ToneOperations, ExposureLimitsAndHugeFactors) {
    operations.exposure(ramp.image, 1);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(ramp.at(level), level);

    Ramp brighter;
    // A factor of 1.5 maps 100 to 150, while 171 gives 256.5 and is held at 255.
    operations.exposure(brighter.image, 1.5f);
    EXPECT_EQ(brighter.at(100), 150);
    EXPECT_EQ(brighter.at(171), 255);

    // exposure(img, 1e40): the factor is infinite, 0 * inf is NaN.
    Ramp infinite;
    operations.exposure(infinite.image, std::numeric_limits<float>::infinity());
    EXPECT_EQ(infinite.at(0), 0);
    EXPECT_EQ(infinite.at(1), 255);
}

// Even exposure 1 rewrites alpha, here from 40 to 255.
TEST_F(ToneOperations, ExposureMakesRgbaOpaque) {
    TestImage rgba(1, 1, {10, 20, 30, 40}, true);
    operations.exposure(rgba.image, 1);
    EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

TEST_F(ToneOperations, SpecializedSCurve) {
    struct Case {
        float power, pivot;
        int level, expected;
    };
    // Power 2 at pivot 0.5 lifts levels below the pivot and lowers those above (64 to 95, 191 to
    // 159). Power 0.5 does the reverse, and the ends 0 and 255 stay fixed.
    const Case cases[] = {
        {2, 0.5f, 64, 95}, {2, 0.5f, 191, 159}, {0.5f, 0.5f, 64, 37}, {0.5f, 0.5f, 191, 217},
        {2, 0.5f, 0, 0},   {2, 0.5f, 255, 255}, {2, 0, 0, 0},         {2, 0, 128, 64},
    };
    for (const Case& c : cases) {
        Ramp fresh;
        operations.specializedSCurve(fresh.image, c.power, c.pivot);
        EXPECT_EQ(fresh.at(c.level), c.expected) << c.power << " " << c.pivot << " at " << c.level;
    }
}

TEST_F(ToneOperations, LinearContrastStretchAbsolute) {
    // Levels 50..200 are spread over 0..255: 125 gives (125 - 50) * 255 / 150 = 127.5, truncated
    // to 127. Levels outside the range are clamped.
    operations.linearContrastStretch(ramp.image, 50, 200, true, 0);
    EXPECT_EQ(ramp.at(49), 0);
    EXPECT_EQ(ramp.at(50), 0);
    EXPECT_EQ(ramp.at(125), 127);
    EXPECT_EQ(ramp.at(200), 255);
    EXPECT_EQ(ramp.at(201), 255);
}

TEST_F(ToneOperations, LinearContrastStretchWithLowEqualHigh) {
    // With low equal to high the stretch acts as a threshold: 80 and below go to 0, and anything
    // above goes to 255.
    operations.linearContrastStretch(ramp.image, 80, 80, true, 0);
    EXPECT_EQ(ramp.at(79), 0);
    EXPECT_EQ(ramp.at(80), 0);
    EXPECT_EQ(ramp.at(81), 255);
}

TEST_F(ToneOperations, LinearContrastStretchNoOpsLeaveAlpha) {
    TestImage rgba(1, 1, {10, 20, 30, 40}, true);
    operations.linearContrastStretch(rgba.image, 0, 255, true, 0);
    operations.linearContrastStretch(rgba.image, 0, 1, false, 0);
    EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

// On the ramp every level holds 1/256 of the pixels: a low share of 0.01
// passes levels 0, 1 and 2 (3/256 > 0.01), so lo = 3; likewise hi = 252.
TEST_F(ToneOperations, LinearContrastStretchRelativeAndPerChannel) {
    operations.linearContrastStretch(ramp.image, 0.01f, 0.01f, false, 0);
    EXPECT_EQ(ramp.at(2), 0);
    EXPECT_EQ(ramp.at(3), 0);
    // With lo = 3 and hi = 252, level 128 maps to (128 - 3) * 255 / 249 = 128.0, so the middle
    // stays put.
    EXPECT_EQ(ramp.at(128), 128);
    EXPECT_EQ(ramp.at(252), 255);
    EXPECT_EQ(ramp.at(253), 255);

    TestImage pixel(1, 1, {125, 125, 125});
    // Channel argument 2 stretches only the middle sample, 125 to 127; argument 7 then changes
    // nothing.
    operations.linearContrastStretch(pixel.image, 50, 200, true, 2);
    EXPECT_EQ(pixel.pixels, (std::vector<std::uint8_t>{125, 127, 125}));
    operations.linearContrastStretch(pixel.image, 50, 200, true, 7);
    EXPECT_EQ(pixel.pixels, (std::vector<std::uint8_t>{125, 127, 125}));
}

// Greys carry no saturation, so a hue rotation and saturation 3 in the non-additive mode leave
// every ramp level unchanged.
TEST_F(ToneOperations, HueAndSaturationKeepGreys) {
    operations.hue(ramp.image, 77);
    operations.saturation(ramp.image, 3, true);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(ramp.at(level), level);
}

TEST_F(ToneOperations, HueRotates) {
    TestImage red(1, 1, {255, 0, 0});
    operations.hue(red.image, 120);
    EXPECT_EQ(red.pixels, (std::vector<std::uint8_t>{0, 255, 0}));
    // -240 degrees equals +120, so this call moves the green result on to blue.
    operations.hue(red.image, -240);
    EXPECT_EQ(red.pixels, (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST_F(ToneOperations, AdditiveSaturation) {
    TestImage grey(1, 1, {100, 100, 100});
    // A grey has hue 0, so adding 0.5 saturation at value 100 gives the red-tinted (100, 50, 50).
    // Below, -1 removes all saturation, leaving every channel at the maximum, 200, with alpha 7
    // kept.
    operations.saturation(grey.image, 0.5f, false);
    EXPECT_EQ(grey.pixels, (std::vector<std::uint8_t>{100, 50, 50}));

    TestImage colour(1, 1, {30, 200, 90, 7}, true);
    operations.saturation(colour.image, -1, false);
    EXPECT_EQ(colour.pixels, (std::vector<std::uint8_t>{200, 200, 200, 7}));
}

TEST_F(ToneOperations, Temperature) {
    // 6600 K: reference (255, 255, 252).
    TestImage warm(1, 1, {252, 252, 251});
    operations.temperature(warm.image, 6600);
    // Blue scales by 255 / 252, so 251 becomes 253.99, truncated to 253; red and green are
    // unchanged.
    EXPECT_EQ(warm.pixels, (std::vector<std::uint8_t>{252, 252, 253}));

    // 1000 K: blue reference 1, so blue saturates wherever it is not 0.
    TestImage cold(2, 1, {10, 10, 1, 10, 10, 0});
    operations.temperature(cold.image, 1000);
    EXPECT_EQ(cold.pixels[2], 255);
    EXPECT_EQ(cold.pixels[5], 0);

    // temperature(img, -5): the logarithm of a negative number gives NaN; the
    // reference becomes (255, 1, 1) instead of an undefined conversion.
    TestImage negative(1, 1, {100, 1, 1});
    operations.temperature(negative.image, -5);
    EXPECT_EQ(negative.pixels, (std::vector<std::uint8_t>{100, 255, 255}));
}

// Red averages 127.5, while green, built as i / 4, averages 31.5. The checked call refuses that
// gap and leaves the samples as they were; the unchecked call applies the correction.
TEST_F(ToneOperations, GrayWorldRefusesDistantMeansOnlyWithCheck) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 256; ++i) {
        samples.push_back(std::uint8_t(i));
        samples.push_back(std::uint8_t(i / 4));
        samples.push_back(std::uint8_t(i));
    }
    TestImage image(256, 1, samples);
    EXPECT_FALSE(operations.whiteBalanceGrayWorld(image.image, true, 128));
    EXPECT_EQ(image.pixels, samples);
    EXPECT_TRUE(operations.whiteBalanceGrayWorld(image.image, false, 128));
    EXPECT_NE(image.pixels, samples);
}

// Every channel spans only 100..110. The unchecked call scales by 128 over the mean of 105, so 100
// becomes 121.9 and 110 becomes 134.1, both truncated.
TEST_F(ToneOperations, GrayWorldRefusesANarrowChannel) {
    TestImage flat(2, 1, {100, 100, 100, 110, 110, 110});
    EXPECT_FALSE(operations.whiteBalanceGrayWorld(flat.image, true, 128));
    EXPECT_TRUE(operations.whiteBalanceGrayWorld(flat.image, false, 128));
    EXPECT_EQ(flat.pixels, (std::vector<std::uint8_t>{121, 121, 121, 134, 134, 134}));
}

TEST_F(ToneOperations, GrayWorldBalancesTheRamp) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 256; ++i) {
        samples.push_back(std::uint8_t(i));
        samples.push_back(std::uint8_t(i * 3 / 4));
        samples.push_back(std::uint8_t(i));
    }
    TestImage image(256, 1, samples);
    ASSERT_TRUE(operations.whiteBalanceGrayWorld(image.image, true, 128));
    // Means 127.5 and 95.25: green scaled by 128 / 95.25.
    EXPECT_EQ(image.pixels[3 * 100 + 0], 100);
    EXPECT_EQ(image.pixels[3 * 100 + 1], 100);
}

TEST_F(ToneOperations, SimplestBalanceOfASingleLevelClearsTheChannel) {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 256; ++i) {
        samples.push_back(std::uint8_t(i));
        samples.push_back(77);
        samples.push_back(std::uint8_t(255 - i));
    }
    TestImage image(256, 1, samples);
    // Green holds the single level 77, so its low and high clip points coincide. The checked call
    // refuses, while the unchecked one sets that channel to 0 and keeps red at 0 and 255 at its
    // ends.
    EXPECT_FALSE(operations.whiteBalanceSimplest(image.image, true, 0.005f, 0.005f));
    EXPECT_TRUE(operations.whiteBalanceSimplest(image.image, false, 0.005f, 0.005f));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(image.pixels[3 * i + 1], 0);
    EXPECT_EQ(image.pixels[0], 0);
    EXPECT_EQ(image.pixels[3 * 255], 255);
}

}  // namespace
}  // namespace zep
