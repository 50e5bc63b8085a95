// Regions as disjoint rectangles: the set operations keep the right pixels.

#include <gtest/gtest.h>

#include <win32/Region.h>

using win32core::Region;

namespace {

// Sums the areas of the rectangles; this equals the covered area only because disjoint is checked
// alongside, and long long keeps large products from overflowing int.
long long pixelCount(const Region& region) {
    long long total = 0;
    for (const RECT& r : region.rects()) total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return total;
}

// Compares every pair once, so an overlap anywhere in the list makes it false.
bool disjoint(const Region& region) {
    const auto& rects = region.rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (!win32core::rectIsEmpty(win32core::intersection(rects[i], rects[j]))) return false;
        }
    }
    return true;
}

} // namespace

TEST(Region, SetOperationsKeepTheRightPixels) {
    Region a(RECT{0, 0, 10, 10});
    Region b(RECT{5, 5, 15, 15});
    Region united = a;
    united.unite(b);
    // Two 10x10 squares overlapping in a 5x5 corner: 100 + 100 - 25 = 175.
    EXPECT_EQ(pixelCount(united), 175);
    EXPECT_TRUE(disjoint(united));
    EXPECT_TRUE(united.contains(POINT{14, 14}));
    EXPECT_FALSE(united.contains(POINT{14, 2}));

    Region difference = a;
    difference.subtract(b);
    // 100 - 25 = 75; (5,5) is the first pixel of b, so it is removed.
    EXPECT_EQ(pixelCount(difference), 75);
    EXPECT_FALSE(difference.contains(POINT{5, 5}));
    EXPECT_TRUE(difference.contains(POINT{4, 9}));

    Region common = a;
    common.intersect(b);
    EXPECT_TRUE(common.samePixels(Region(RECT{5, 5, 10, 10})));

    Region either = a;
    either.exclusiveOr(b);
    // Union minus the common 5x5: 175 - 25 = 150.
    EXPECT_EQ(pixelCount(either), 150);
    EXPECT_FALSE(either.contains(POINT{7, 7}));

    const RECT box = united.bounds();
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 15);
}

TEST(Region, AHoleAndItsFillingGiveTheWholeAgainInFewRectangles) {
    Region whole(RECT{0, 0, 100, 100});
    for (int i = 0; i < 10; ++i) whole.subtract(RECT{i * 10, i * 10, i * 10 + 5, i * 10 + 5});
    // Ten 5x5 squares along the diagonal, spaced 10 apart so none overlaps: 10 x 25 = 250 pixels
    // removed.
    EXPECT_EQ(pixelCount(whole), 10000 - 250);
    EXPECT_TRUE(disjoint(whole));
    for (int i = 0; i < 10; ++i) whole.unite(RECT{i * 10, i * 10, i * 10 + 5, i * 10 + 5});
    EXPECT_TRUE(whole.samePixels(Region(RECT{0, 0, 100, 100})));
    // samePixels checks coverage only; this checks that the pieces split by the holes were merged
    // again rather than left as many strips.
    EXPECT_LE(whole.rects().size(), 4u) << "edges are joined again";
}

TEST(Region, EmptyRectanglesAddNothing) {
    // Zero width (left equals right) makes the rectangle empty; the next rectangle, with right
    // below left, must also add nothing.
    Region region(RECT{5, 5, 5, 10});
    EXPECT_TRUE(region.empty());
    region.unite(RECT{3, 3, 2, 8});
    EXPECT_TRUE(region.empty());
    const RECT none = region.bounds();
    EXPECT_TRUE(win32core::rectIsEmpty(none));
    region.unite(RECT{0, 0, 2, 2});
    // Moves {0,0,2,2} to {10,20,12,22}, which contains (11,21).
    region.offset(10, 20);
    EXPECT_TRUE(region.contains(POINT{11, 21}));
}
