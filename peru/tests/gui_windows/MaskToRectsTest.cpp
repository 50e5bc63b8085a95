// Mask to rectangles: the rectangles of any mask are disjoint, sorted by y
// then x, and painted back give exactly the mask; bad sizes give none.

#include <gtest/gtest.h>

#include <random>

#include "peru/gui/CMaskToRects.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using test::CTestShape;

// Checks the conversion of a byte mask, where any nonzero byte marks a set pixel, into rectangles.
// rectsOf runs CMaskToRects on a CTestShape and copies out the result. expectExactCover checks the
// bounds, that set pixels are covered once and clear ones never, and that the rectangles are
// ordered by y then x. Fixed masks pin down the exact rectangles that the grouping of equal
// columns gives, while stripes, checkerboards and seeded random masks need only an exact cover.
// Bad sizes and missing data must give no rectangle and one log line each.
struct Mask {
    int width;
    int height;
    std::vector<uint8_t> bytes;
};

std::vector<CRect> rectsOf(const Mask& mask) {
    CTestShape shape(mask.width, mask.height, mask.bytes);
    CMaskToRects converter;
    // Only the converter's count and rects are read back, in the order it gives them.
    converter.convert(shape);
    std::vector<CRect> rects;
    for (int i = 0; i < converter.getCount(); ++i) rects.push_back(converter.getRect(i));
    return rects;
}

// Paints the rectangles and compares cover counts with the mask: every pixel
// inside is covered once, every pixel outside never.
void expectExactCover(const Mask& mask, const std::vector<CRect>& rects) {
    std::vector<int> covered(mask.bytes.size(), 0);
    for (const CRect& r : rects) {
        // Each rectangle must be non-empty and lie inside the mask before it is painted, so the
        // index below stays in range.
        ASSERT_GT(r.width, 0);
        ASSERT_GT(r.height, 0);
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.width, mask.width);
        ASSERT_LE(r.y + r.height, mask.height);
        for (int y = r.y; y < r.y + r.height; ++y) {
            // Counting instead of flagging is what makes overlapping rectangles fail, as they push
            // a pixel above 1.
            for (int x = r.x; x < r.x + r.width; ++x) ++covered[size_t(y) * mask.width + x];
        }
    }
    for (size_t i = 0; i < covered.size(); ++i) {
        // Any nonzero byte is a set pixel, so values such as 7 or 200 must be covered too.
        ASSERT_EQ(covered[i], mask.bytes[i] != 0 ? 1 : 0)
            << "pixel " << i % mask.width << "," << i / mask.width << " of " << mask.width << "x" << mask.height;
    }
    for (size_t i = 1; i < rects.size(); ++i) {
        // Strict order by y, then x, also rejects two rectangles with the same corner.
        const bool ordered = rects[i - 1].y < rects[i].y || (rects[i - 1].y == rects[i].y && rects[i - 1].x < rects[i].x);
        ASSERT_TRUE(ordered) << "rectangle " << i;
    }
}

Mask filled(int width, int height, uint8_t value) {
    return Mask{width, height, std::vector<uint8_t>(size_t(width) * height, value)};
}

TEST(MaskToRectsTest, AnEmptyMaskGivesNothingAndAFullOneItsWholeArea) {
    EXPECT_TRUE(rectsOf(filled(100, 50, 0)).empty());
    // Byte value 7 shows that set does not mean 1.
    EXPECT_EQ(rectsOf(filled(100, 50, 7)), std::vector<CRect>{CRect(0, 0, 100, 50)});
}

TEST(MaskToRectsTest, FourCutCornersGiveTheMiddleColumnsThenTheEdgeColumns) {
    Mask mask = filled(4, 4, 1);
    for (int corner : {0, 3, 12, 15}) mask.bytes[corner] = 0;
    // Columns 1 and 2 are set in all four rows and give one 2x4 rectangle. Columns 0 and 3 are set
    // only in rows 1 and 2 and give two 1x2 rectangles, which come after it because their y is 1.
    EXPECT_EQ(rectsOf(mask), (std::vector<CRect>{CRect(1, 0, 2, 4), CRect(0, 1, 1, 2), CRect(3, 1, 1, 2)}));
}

// A set column, three equal mixed columns, a different mixed column and a
// clear one: the three equal columns are split by rows together.
TEST(MaskToRectsTest, RunsOfEqualMixedColumnsAreSplitByRowsTogether) {
    const Mask mask{6, 4,
                    {1, 1, 1, 1, 0, 0,  //
                     1, 0, 0, 0, 1, 0,  //
                     1, 1, 1, 1, 1, 0,  //
                     1, 1, 1, 1, 0, 0}};
    // Column 0 gives 0,0 1x4. Columns 1 to 3 share the pattern 1,0,1,1 and give 1,0 3x1 and 1,2
    // 3x2. Column 4 gives 4,1 1x2. Sorting by y places 4,1 before 1,2.
    EXPECT_EQ(rectsOf(mask),
              (std::vector<CRect>{CRect(0, 0, 1, 4), CRect(1, 0, 3, 1), CRect(4, 1, 1, 2), CRect(1, 2, 3, 2)}));
}

TEST(MaskToRectsTest, ZeroAndNegativeSizesGiveNoRectangle) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {0, 0}}) {
        // Zero sizes give an empty list; only the negative sizes below are checked for log lines.
        EXPECT_TRUE(rectsOf(Mask{width, height, {}}).empty()) << width << "x" << height;
    }
    test::LogCapture captured("peru.gui.CMaskToRects");
    // Each negative size logs one line, including a pair whose product does not fit in an int.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{-1, 5}, {5, -1}, {-2000000000, -2}}) {
        EXPECT_TRUE(rectsOf(Mask{width, height, {1, 1, 1}}).empty()) << width << "x" << height;
    }
    EXPECT_EQ(captured.lines().size(), 3u);
}

TEST(MaskToRectsTest, AMaskWithoutDataGivesNoRectangle) {
    test::LogCapture captured("peru.gui.CMaskToRects");
    // A valid size with no bytes gives nothing and logs once.
    EXPECT_TRUE(rectsOf(Mask{3, 3, {}}).empty());
    EXPECT_EQ(captured.lines().size(), 1u);
}

TEST(MaskToRectsTest, ConvertingTwiceGivesTheSameList) {
    Mask mask = filled(4, 4, 1);
    mask.bytes[5] = 0;
    CTestShape shape(mask.width, mask.height, mask.bytes);
    CMaskToRects converter;
    converter.convert(shape);
    const int count = converter.getCount();
    converter.convert(shape);
    // A second convert gives the same count rather than adding to the first list.
    EXPECT_EQ(converter.getCount(), count);
    converter.clear();
    EXPECT_EQ(converter.getCount(), 0);
}

TEST(MaskToRectsTest, CheckerboardsAndStripesAreCoveredExactly) {
    for (int width : {1, 2, 7}) {
        for (int height : {1, 3, 8}) {
            Mask checker = filled(width, height, 0);
            Mask columns = checker, rows = checker;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    checker.bytes[size_t(y) * width + x] = (x + y) % 2;
                    columns.bytes[size_t(y) * width + x] = x % 2;
                    // rows sets every third row, starting at row 0.
                    rows.bytes[size_t(y) * width + x] = y % 3 == 0;
                }
            }
            expectExactCover(checker, rectsOf(checker));
            expectExactCover(columns, rectsOf(columns));
            expectExactCover(rows, rectsOf(rows));
        }
    }
}

TEST(MaskToRectsTest, RandomMasksAreCoveredExactlyByDisjointSortedRectangles) {
    // The fixed seed makes every run test the same masks.
    std::mt19937 random(26);
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {5, 3}, {16, 16}, {33, 7}, {40, 41}};
    for (const auto& [width, height] : sizes) {
        for (int density : {10, 50, 90}) {
            for (int round = 0; round < 8; ++round) {
                Mask mask = filled(width, height, 0);
                // density is roughly the percentage of set pixels, and set bytes take any value
                // from 1 to 255.
                for (uint8_t& byte : mask.bytes) byte = int(random() % 100) < density ? uint8_t(1 + random() % 255) : 0;
                // Names the size and density in any failure inside this round.
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " density " + std::to_string(density));
                expectExactCover(mask, rectsOf(mask));
            }
        }
    }
}

// A skin with rounded corners and a notch: few rectangles, as the grouping
// of equal columns and rows promises.
TEST(MaskToRectsTest, RoundedCornersGiveFewRectangles) {
    const int size = 200, radius = 12;
    Mask mask = filled(size, size, 1);
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            const int dx = radius - x, dy = radius - y;
            // Pixels inside the circle around radius,radius stay set; the rest of the corner
            // square is cleared and mirrored to all four corners.
            if (dx * dx + dy * dy <= radius * radius) continue;
            for (auto [cx, cy] : std::vector<std::pair<int, int>>{{x, y}, {size - 1 - x, y}, {x, size - 1 - y},
                                                                  {size - 1 - x, size - 1 - y}}) {
                mask.bytes[size_t(cy) * size + cx] = 0;
            }
        }
    }
    const std::vector<CRect> rects = rectsOf(mask);
    expectExactCover(mask, rects);
    // The bound is 4 * 12 = 48 rectangles for the four corners together.
    EXPECT_LT(rects.size(), 4u * radius);
}

}  // namespace
}  // namespace peru::gui
