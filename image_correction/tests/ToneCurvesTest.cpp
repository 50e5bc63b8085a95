/*
 * Checks the 256-entry tone tables built from Catmull-Rom spline curves and from power curves by
 * pinning exact levels, so changes to sampling or rounding show up at once. The last test confirms
 * that ImageOperations applies a table to the colour samples and leaves alpha alone.
 */
#include "Curve.h"
#include "ImageOperations.h"
#include "TestSupport.h"
#include "ToneCurves.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zep {
namespace {

// True when every level in the half-open range [first, end) maps to itself; an empty range counts
// as the identity.
bool isIdentity(const ToneTable& table, int first, int end) {
    for (int level = first; level < end; ++level) {
        if (table[level] != level)
            return false;
    }
    return true;
}

// Three points give no nodes. Seven give 1028 and nine give 1542, which is 257 nodes for each
// inner segment (four and six segments). The nodes run from the second point to the
// second-to-last, x = 1 to x = 5.
TEST(ToneCurves, CatmullRomNodeCounts) {
    CatmullRom curve;
    for (int i = 0; i < 3; ++i)
        curve.addControlPoint({double(i), double(i), 0});
    EXPECT_TRUE(curve.nodes.empty());
    for (int i = 3; i < 7; ++i)
        curve.addControlPoint({double(i), double(i), 0});
    EXPECT_EQ(curve.nodes.size(), 1028u);
    EXPECT_DOUBLE_EQ(curve.nodes.front().x, 1);
    EXPECT_DOUBLE_EQ(curve.nodes.back().x, 5);
    curve.addControlPoint({7, 7, 0});
    curve.addControlPoint({8, 8, 0});
    EXPECT_EQ(curve.nodes.size(), 1542u);
}

// Strength 0 still bends the curve: 32 drops to 28 and 224 rises to 227, while 0, 64, 128 and 255
// stay put.
TEST(ToneCurves, SCurveOfStrengthZeroIsNotTheIdentity) {
    const ToneTable table = sCurveTable(0);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[32], 28);
    EXPECT_EQ(table[64], 64);
    EXPECT_EQ(table[128], 128);
    EXPECT_EQ(table[224], 227);
    EXPECT_EQ(table[255], 255);
}

// At strength 6 every level from 196 up sits at 255 and 16 sits at 0, so overshoot is held at the
// ends of the byte range.
TEST(ToneCurves, SCurveOvershootIsLimited) {
    const ToneTable table = sCurveTable(6);
    for (int level = 196; level < 256; ++level)
        EXPECT_EQ(table[level], 255) << level;
    EXPECT_LT(table[195], 255);
    EXPECT_EQ(table[16], 0);
}

// With no points a table is still built, though not the identity: 128 gives 127 and 255 gives 254.
TEST(ToneCurves, CustomCurveWithoutPoints) {
    const ToneTable table = customCurveTable({});
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[128], 127);
    EXPECT_EQ(table[255], 254);
}

// Points given out of order and beyond the byte range still yield a table held to 0..255. The
// point limit is half of kMaxCurveNumbers, and one point more throws std::length_error.
TEST(ToneCurves, CustomCurveKeepsPointsUnsortedAndLimitsTheTable) {
    const ToneTable table = customCurveTable({{200, 10}, {20, 400}, {-50, -80}});
    int low = 0;
    int high = 0;
    for (int level = 0; level < 256; ++level) {
        low += table[level] == 0;
        high += table[level] == 255;
    }
    EXPECT_GT(low, 1);
    EXPECT_GT(high, 0);
    EXPECT_THROW(customCurveTable(std::vector<CurvePoint>(kMaxCurveNumbers / 2 + 1)), std::length_error);
    EXPECT_NO_THROW(customCurveTable(std::vector<CurvePoint>(kMaxCurveNumbers / 2)));
}

TEST(ToneCurves, PowerTables) {
    EXPECT_TRUE(isIdentity(darksCurveTable(1), 0, 256));
    EXPECT_TRUE(isIdentity(highlightsCurveTable(1), 0, 256));

    const ToneTable darks = darksCurveTable(0);
    for (int level = 0; level < 64; ++level)
        EXPECT_EQ(darks[level], 0) << level;
    EXPECT_TRUE(isIdentity(darks, 64, 256));

    // Strength 2: exponent 1/2 raises the darkest quarter; -2: exponent 2.
    EXPECT_EQ(darksCurveTable(2)[16], 32);
    // Traced: 32 / 64 = 0.5, squared is 0.25, and times 64 gives 16. For highlights, 208 maps to
    // 192 + 64 * sqrt(16 / 64) = 224.
    EXPECT_EQ(darksCurveTable(-2)[32], 16);
    EXPECT_EQ(highlightsCurveTable(2)[192 + 16], 192 + 32);
    EXPECT_TRUE(isIdentity(highlightsCurveTable(2), 0, 192));
}

TEST(ToneCurves, FixedRangesOfTheSplineTables) {
    for (float strength : {-3.0f, 0.0f, 0.7f, 4.0f}) {
        EXPECT_TRUE(isIdentity(lightsCurveTable(strength), 0, 128)) << strength;
        EXPECT_EQ(lightsCurveTable(strength)[255], 255);
        EXPECT_TRUE(isIdentity(midtonesCurveTable(strength), 0, 64));
        EXPECT_TRUE(isIdentity(midtonesCurveTable(strength), 192, 256));
        // The shadow curves end at (255, 256), but their sampled part stops at 128.
        EXPECT_TRUE(isIdentity(shadowsCurveTable(strength), 128, 256));
        EXPECT_TRUE(isIdentity(shadowsCurve2Table(strength), 128, 256));
        EXPECT_EQ(shadowsCurveTable(strength)[0], 0);
        EXPECT_EQ(shadowsCurve2Table(strength)[0], 0);
    }
}

TEST(ToneCurves, ShadowsCurveLiftsTheDarks) {
    const ToneTable table = shadowsCurveTable(2);
    EXPECT_EQ(table[64], 84);
    EXPECT_GT(table[32], 32);
}

// shadows_curve2 samples by node index too: its first segment runs from (0, 0)
// to (0, 0), so the darkest sixth of the levels maps to 0, and the sampled
// part ends at level 127 well below the identity that starts at 128.
TEST(ToneCurves, ShadowsCurve2FollowsItsNodeSequence) {
    for (float strength : {0.0f, 1.0f}) {
        const ToneTable table = shadowsCurve2Table(strength);
        EXPECT_EQ(table[42], 0) << strength;
        EXPECT_LT(table[127], 80) << strength;
        EXPECT_EQ(table[128], 128) << strength;
    }
}

TEST(ToneCurves, OperationsApplyTheTableToColoursAndKeepAlpha) {
    ImageOperations operations(2);
    test::TestImage image(1, 1, {32, 128, 224, 9}, true);
    operations.sCurve(image.image, 0);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{28, 128, 227, 9}));
}

}  // namespace
}  // namespace zep
