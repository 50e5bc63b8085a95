// CRect: intersection and the overlap test, checked against hand-made cases
// and against a cell-by-cell count over small rectangles.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "peru/CRect.h"

namespace peru::test {
namespace {

// One table row: what labels the row in the trace, a and b are the operands, and expected and
// intersects are the results for a.intersection(b) and a.intersects(b).
struct IntersectionCase {
    const char* what;
    CRect a;
    CRect b;
    CRect expected;
    bool intersects;
};

// The fields are x, y, width, height, and a rectangle covers the half-open cells [x, x+width) by
// [y, y+height). So {0,0,10,10} and {10,0,5,5} touch at x = 10 but share no cell. Every disjoint
// pair must give exactly the default CRect. In the extreme rows, INT_MIN + INT_MAX = -1, so the
// first rectangle ends just before -1. Its overlap with {-5,-5,10,10} is -5 to -1, a width of 4.
// INT_MAX - 10 + 10 reaches INT_MAX exactly.
const IntersectionCase kCases[] = {
    {"partial overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
    {"touching edges", {0, 0, 10, 10}, {10, 0, 5, 5}, {}, false},
    {"touching from the left", {10, 0, 5, 5}, {0, 0, 10, 10}, {}, false},
    {"touching below", {0, 0, 10, 10}, {0, 10, 10, 10}, {}, false},
    {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
    {"surrounding", {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, true},
    {"identical", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
    {"one shared cell", {0, 0, 10, 10}, {9, 9, 5, 5}, {9, 9, 1, 1}, true},
    {"far apart", {0, 0, 10, 10}, {50, 50, 5, 5}, {}, false},
    {"overlap on x only", {0, 0, 10, 10}, {5, 20, 10, 10}, {}, false},
    {"negative coordinates", {-10, -10, 15, 15}, {0, 0, 10, 10}, {0, 0, 5, 5}, true},
    {"zero-size inside", {0, 0, 10, 10}, {5, 5, 0, 0}, {}, false},
    {"zero-size around", {5, 5, 0, 0}, {0, 0, 10, 10}, {}, false},
    {"zero width, some height", {0, 0, 10, 10}, {5, 0, 0, 10}, {}, false},
    {"negative width", {0, 0, 10, 10}, {5, 5, -3, 2}, {}, false},
    {"empty with empty", {}, {}, {}, false},
    {"extreme coordinates apart", {INT_MIN, 0, INT_MAX, 1}, {0, 0, INT_MAX, 1}, {}, false},
    {"extreme coordinates overlapping",
     {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-5, -5, 10, 10}, {-5, -5, 4, 4}, true},
    {"reaching the top of the range",
     {INT_MAX - 10, 0, 10, 1}, {INT_MAX - 5, 0, 5, 1}, {INT_MAX - 5, 0, 5, 1}, true},
};

// SCOPED_TRACE names the row that fails.
TEST(RectangleTest, IntersectionAndOverlapOfTheTableCases) {
    for (const IntersectionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both the symmetric pairs ("touching edges" and "touching from the left", "inside" and
        // "surrounding") and degenerate widths go through the same checks.
        EXPECT_EQ(c.a.intersection(c.b), c.expected);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    }
}

// A cell belongs to r when it lies in the half-open range on both axes. A zero or negative width
// or height covers no cell, because no column can be both at least x and below x + width.
bool coversCell(const CRect& r, int column, int row) {
    return column >= r.x && column < r.x + r.width && row >= r.y && row < r.y + r.height;
}

// Every pair of small rectangles: the intersection covers exactly the cells
// both cover, and intersects answers whether there is such a cell.
TEST(RectangleTest, AgreesWithACellByCellCount) {
    // Builds 4 x values × 3 y values × 5 widths × 3 heights = 180 rectangles, including negative
    // widths and zero heights. All 180 × 180 ordered pairs are then compared.
    std::vector<CRect> rects;
    for (int x = -1; x <= 2; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int width = -1; width <= 3; ++width)
                for (int height = 0; height <= 2; ++height) rects.emplace_back(x, y, width, height);

    for (const CRect& a : rects) {
        for (const CRect& b : rects) {
            const CRect common = a.intersection(b);
            int shared = 0;
            // The largest reach is x 2 + width 3 (last cell 4) and y 1 + height 2 (last cell 2).
            // So the grid from -2..6 by -2..4 holds every cell any rectangle covers, with a margin
            // on each side.
            for (int column = -2; column <= 6; ++column) {
                for (int row = -2; row <= 4; ++row) {
                    const bool both = coversCell(a, column, row) && coversCell(b, column, row);
                    shared += both;
                    ASSERT_EQ(coversCell(common, column, row), both)
                        << a.x << "," << a.y << "," << a.width << "," << a.height << " / " << b.x
                        << "," << b.y << "," << b.width << "," << b.height;
                }
            }
            // intersects must agree with the count, and an empty intersection must be the default
            // rectangle, not merely one that covers no cell.
            ASSERT_EQ(a.intersects(b), shared > 0);
            if (shared == 0) {
                ASSERT_EQ(common, CRect());
            }
        }
    }
}

// The default rectangle is all zeros and empty. A 1×1 rectangle at the origin is not empty.
TEST(RectangleTest, DefaultIsTheEmptyRectangle) {
    const CRect empty;
    EXPECT_EQ(empty, CRect(0, 0, 0, 0));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(CRect(0, 0, 1, 1).isEmpty());
}

} // namespace
} // namespace peru::test
