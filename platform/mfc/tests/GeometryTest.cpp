// MFC's rectangle, point and size: the operations the Parts lay windows out
// with, against worked results, including the empty and reversed cases.

#include <gtest/gtest.h>

#include <functional>

#include <mfc/afxwin.h>

namespace {

// Each case builds a rectangle through one operation and gives the expected sides in RECT order
// (left, top, right, bottom), so the whole result is compared with CRect's == against a plain
// RECT.
struct RectCase {
    const char* name;
    std::function<CRect()> make;
    RECT expected;
};

// Worked examples: InflateRect(1, 2, 3, 4) on (10,10,20,20) moves left by 1 and top by 2 outward
// and right by 3 and bottom by 4, giving (9,8,23,24); += with (1,1,2,2) widens the same way; the
// disjoint pair only touches at x = 10, which the exclusive right edge leaves outside, so the
// intersection is all zeros; (3,3,3,9) has zero width, so the union is just the other rectangle.
const RectCase RECT_CASES[] = {
    {"point and size", [] { return CRect(CPoint(10, 20), CSize(30, 40)); }, {10, 20, 40, 60}},
    {"inflate by two", [] { CRect r(10, 10, 20, 20); r.InflateRect(2, 3); return r; }, {8, 7, 22, 23}},
    {"inflate by sides", [] { CRect r(10, 10, 20, 20); r.InflateRect(1, 2, 3, 4); return r; }, {9, 8, 23, 24}},
    {"deflate by rect", [] { CRect r(10, 10, 20, 20); r.DeflateRect(CRect(1, 2, 3, 4)); return r; }, {11, 12, 17, 16}},
    {"offset by size", [] { return CRect(0, 0, 5, 5) + CSize(3, -2); }, {3, -2, 8, 3}},
    {"minus point", [] { return CRect(10, 10, 15, 15) - CPoint(10, 5); }, {0, 5, 5, 10}},
    {"move keeps size", [] { CRect r(10, 20, 40, 60); r.MoveToXY(-5, 0); return r; }, {-5, 0, 25, 40}},
    {"normalize", [] { CRect r(40, 60, 10, 20); r.NormalizeRect(); return r; }, {10, 20, 40, 60}},
    {"intersection", [] { return CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20); }, {5, 5, 10, 10}},
    {"disjoint intersection is empty", [] { return CRect(0, 0, 10, 10) & CRect(10, 0, 20, 10); }, {0, 0, 0, 0}},
    {"union", [] { return CRect(0, 0, 10, 10) | CRect(5, 5, 20, 30); }, {0, 0, 20, 30}},
    {"union ignores an empty side", [] { return CRect(3, 3, 3, 9) | CRect(5, 5, 20, 30); }, {5, 5, 20, 30}},
    {"intersect in place", [] { CRect r(0, 0, 10, 10); r &= CRect(-5, 2, 4, 20); return r; }, {0, 2, 4, 10}},
    {"add inflates by a rect", [] { CRect r(10, 10, 20, 20); r += CRect(1, 1, 2, 2); return r; }, {9, 9, 22, 22}},
};

TEST(MfcGeometry, RectOperationsGiveTheWorkedResults) {
    // EXPECT rather than ASSERT, so one wrong case is reported with its name and four sides and
    // the remaining cases still run.
    for (const RectCase& c : RECT_CASES) {
        const CRect result = c.make();
        EXPECT_TRUE(result == c.expected) << c.name << ": " << result.left << "," << result.top << ","
                                          << result.right << "," << result.bottom;
    }
}

TEST(MfcGeometry, RightAndBottomAreExclusiveAndReversedRectsAreEmpty) {
    const CRect rect(10, 20, 30, 40);
    // Width is right minus left (30 - 10 = 20); the centre is ((10 + 30) / 2, (20 + 40) / 2) =
    // (20, 30).
    EXPECT_EQ(rect.Width(), 20);
    EXPECT_EQ(rect.Height(), 20);
    EXPECT_TRUE(rect.Size() == CSize(20, 20));
    EXPECT_TRUE(rect.CenterPoint() == CPoint(20, 30));
    // Left and top are inside, right and bottom are not.
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(rect.PtInRect(CPoint(30, 25))) << "right edge lies outside";
    EXPECT_FALSE(rect.PtInRect(CPoint(15, 40))) << "bottom edge lies outside";
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    // A reversed rectangle counts as empty but not null, since null needs all four sides to be
    // zero.
    EXPECT_TRUE(CRect(9, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(CRect(9, 5, 5, 9).IsRectNull());
    EXPECT_EQ(CRect(40, 0, 10, 5).Width(), -30) << "a reversed width stays signed";
}

TEST(MfcGeometry, CornersAreLiveViewsOfTheRect) {
    CRect rect(1, 2, 3, 4);
    // TopLeft returns a reference into the rectangle, so assigning to it moves left and top;
    // BottomRight += (10, 10) then gives 3 + 10 = 13 and 4 + 10 = 14.
    rect.TopLeft() = CPoint(-1, -2);
    rect.BottomRight() += CSize(10, 10);
    EXPECT_TRUE((rect == RECT{-1, -2, 13, 14}));
}

TEST(MfcGeometry, PointsAndSizesFromMessagesAndArithmetic) {
    // A mouse position packed into lParam keeps its sign (left of a monitor).
    const CPoint packed(static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-7), 300)));
    // MAKELONG stores -7 as the 16-bit word 0xFFF9; the assertion requires CPoint to read the low
    // half back as signed.
    EXPECT_TRUE(packed == CPoint(-7, 300));
    EXPECT_TRUE(CPoint(10, 10) - CPoint(3, 4) == CSize(7, 6)) << "point minus point is a size";
    EXPECT_TRUE(CPoint(10, 10) - CSize(3, 4) == CPoint(7, 6));
    EXPECT_TRUE(-CPoint(1, -2) == CPoint(-1, 2));
    CSize size(5, 6);
    // 5 - 10 = -5 and 6 - 1 = 5; a size may go negative.
    size -= CSize(10, 1);
    EXPECT_TRUE(size == CSize(-5, 5));
    EXPECT_TRUE(CSize(CPoint(3, 4)) == CSize(3, 4));
}

} // namespace
