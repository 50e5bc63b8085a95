// The arithmetic behind the horizontal menu's animations: carousel wrapping
// and slot flags, the tile's fade curves, sliding panel items, panel rows and
// the description panel's cross-fade.

#include <gtest/gtest.h>

#include "diravazozo5/hmenu/CarouselPosition.h"
#include "diravazozo5/hmenu/PanelRows.h"
#include "diravazozo5/hmenu/SlideRect.h"
#include "diravazozo5/hmenu/animation.h"
#include "diravazozo5/hmenu/tileFades.h"

namespace diravazozo5::hmenu {
namespace {

// Five tiles of 100 on a strip from 4 to 404 with four slots, the selected
// tile at slot 1 (x = 104).
CarouselPosition tileAt(int x) {
    CarouselPosition position;
    // y and height play no part in wrapping; the period is 5 × 100 = 500 and stripLeft - width is
    // -96.
    position.init(x, 4, 100, 100, 5, 4, 4, 404);
    return position;
}

TEST(CarouselPosition, PositionsWrapOntoTheVisibleRowAndNameTheirSlot) {
    struct Case {
        int x;
        int wrapped;
        bool first;
        bool last;
        bool selected;
    };
    // -196 is below -96, so one period is added (304, the last slot). 504 loses a period to 4,
    // slot 0, and 604 loses one to 104, the selected slot.
    for (const Case c : {Case{104, 104, false, false, true}, Case{4, 4, true, false, false},
                         Case{304, 304, false, true, false}, Case{-196, 304, false, true, false},
                         Case{504, 4, true, false, false}, Case{604, 104, false, false, true}}) {
        const CarouselPosition position = tileAt(c.x);
        EXPECT_EQ(position.x, c.wrapped) << c.x;
        EXPECT_EQ(position.atFirstSlot, c.first) << c.x;
        EXPECT_EQ(position.atLastSlot, c.last) << c.x;
        EXPECT_EQ(position.atSelectedSlot, c.selected) << c.x;
    }
}

TEST(CarouselPosition, ARotationMovesSmoothlyAcrossTheWrapAndLandsOnTheTargetSlot) {
    CarouselPosition position = tileAt(4);
    position.startRotation(-1);
    EXPECT_FALSE(position.atSelectedSlot);
    EXPECT_EQ(position.to, -96.0);
    position.moveTo(0.5);
    // 4 + 0.5 × -100 = -46. This is not below -96, so wrap leaves it and the tile slides off the
    // left edge instead of jumping to the far end.
    EXPECT_EQ(position.x, -46);
    // t above 1 is clamped, so the tile stops exactly on to.
    position.moveTo(7.0);
    EXPECT_EQ(position.x, -96);
    position.finish();
    // -96 equals stripLeft - width, not less, so finish keeps it there instead of wrapping it to
    // 404.
    EXPECT_EQ(position.x, -96);
    EXPECT_EQ(position.from, -96.0);

    CarouselPosition entering = tileAt(104);
    // 104 - 100 = 4, which is slot 0.
    entering.startRotation(-1);
    EXPECT_TRUE(entering.willBeFirstSlot);
    entering.finish();
    EXPECT_TRUE(entering.atFirstSlot);
}

TEST(TileFades, CurvesFollowTheirQuadraticsOnlyInTheirZones) {
    EXPECT_DOUBLE_EQ(fadeAtEdges(0.0, true, false), 1.0);
    // (0.2 - 0.1) × 5 = 0.5, squared 0.25; the 0.9 case below mirrors it with (0.9 - 0.8) × 5.
    EXPECT_NEAR(fadeAtEdges(0.1, true, false), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(fadeAtEdges(0.5, true, true), 0.0);
    EXPECT_NEAR(fadeAtEdges(0.9, false, true), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(fadeAtEdges(1.0, false, true), 1.0);
    // Negative t is raised to 0 first, giving the full weight of 1.
    EXPECT_DOUBLE_EQ(fadeAtEdges(-3.0, true, false), 1.0);
    EXPECT_DOUBLE_EQ(fadeAtMiddle(0.0, true, false), 1.0);
    EXPECT_DOUBLE_EQ(fadeAtMiddle(0.5, true, true), 0.0);
    // 2 × (0.75 - 0.5) = 0.5, squared 0.25.
    EXPECT_DOUBLE_EQ(fadeAtMiddle(0.75, false, true), 0.25);
    EXPECT_TRUE(inFadeZone(0.9, true, false));
    // The zone needs t strictly above 0.8.
    EXPECT_FALSE(inFadeZone(0.8, true, false));
    EXPECT_TRUE(inFadeZone(0.1, false, true));
    EXPECT_FALSE(inFadeZone(0.5, true, true));
}

TEST(SlideRect, SlidesByOneHeightPerStepAndTruncatesTowardZero) {
    SlideRect slide;
    slide.set(0, 10, 50, 30);
    // Direction 5 is clamped to 1, so the target is 10 + 30 = 40.
    slide.slideBy(5);
    EXPECT_EQ(slide.targetTop, 40.0);
    // 10 + 0.5 × 30 = 25; below, 1.5 is clamped to 1.
    EXPECT_EQ(slide.setSlideProgress(0.5), 25);
    EXPECT_EQ(slide.setSlideProgress(1.5), 40);
    slide.finishSlide();
    EXPECT_EQ(slide.top, 40);
    slide.slideBy(0);
    EXPECT_EQ(slide.targetTop, 40.0);

    SlideRect odd;
    odd.set(0, 0, 10, 7);
    odd.slideBy(-1);
    // 0 + 0.5 × -7 = -3.5, which truncates toward zero to -3, not -4.
    EXPECT_EQ(odd.setSlideProgress(0.5), -3);
    odd.targetTop = -3.5;
    // finishSlide truncates the target the same way, so -3.5 settles at -3.
    odd.finishSlide();
    EXPECT_EQ(odd.top, -3);
}

TEST(PanelRows, TenRowsOfThirtyInTwoHundredShowFiveBetweenTheButtons) {
    // Ten rows of 30 need 300 out of 200. With the two 20-pixel buttons that is 340, and five rows
    // are dropped to reach 190. The list starts at 4 + 20 = 24 and ends at 24 + 5 × 30 = 174.
    const PanelRows rows = PanelRows::compute(4, 200, 30, 10, 10, 20, 20, 0);
    EXPECT_TRUE(rows.columnScrolls);
    EXPECT_EQ(rows.shownCount, 5);
    EXPECT_EQ(rows.totalHeight, 190);
    EXPECT_EQ(rows.listTop, 24);
    EXPECT_EQ(rows.listBottom, 174);
    EXPECT_FALSE(rows.canScrollTowardsStart());
    EXPECT_TRUE(rows.canScrollTowardsEnd(10));

    // Offset -9 is raised to shownCount - entryCount = 5 - 10 = -5.
    const PanelRows end = PanelRows::compute(4, 200, 30, 10, 10, 20, 20, -9);
    EXPECT_EQ(end.offset, -5);
    EXPECT_TRUE(end.canScrollTowardsStart());
    EXPECT_FALSE(end.canScrollTowardsEnd(10));
    EXPECT_EQ(end.rowTop(5, 30), 24);
}

TEST(PanelRows, RowsThatFitNeitherScrollNorKeepAnOffset) {
    // 6 × 30 = 180 fits in 200, so the -3 offset is never applied and the list starts right at
    // contentTop 0.
    const PanelRows rows = PanelRows::compute(0, 200, 30, 6, 6, 20, 20, -3);
    EXPECT_FALSE(rows.columnScrolls);
    EXPECT_EQ(rows.offset, 0);
    EXPECT_EQ(rows.shownCount, 6);
    EXPECT_EQ(rows.listBottom, 180);
}

TEST(Animation, DurationsAreClampedAndTheCrossFadeShowsOneSideAtATime) {
    EXPECT_EQ(clampDuration(10, 50, 5000), 50);
    EXPECT_EQ(clampDuration(9000, 50, 5000), 5000);
    // (1250 - 1000) / 500 = 0.5.
    EXPECT_DOUBLE_EQ(animationFraction(1250, 1000, 500), 0.5);

    const CrossFade early = crossFadeAt(0.25);
    // 1 - 2 × 0.25 = 0.5, while 2 × (0.25 - 0.5) is negative and clamps to 0.
    EXPECT_DOUBLE_EQ(early.outAlpha, 0.5);
    EXPECT_DOUBLE_EQ(early.inAlpha, 0.0);
    EXPECT_TRUE(early.firstHalf);
    const CrossFade middle = crossFadeAt(0.5);
    // At exactly 0.5 both alphas are 0, and firstHalf is false because it needs t below 0.5.
    EXPECT_DOUBLE_EQ(middle.outAlpha, 0.0);
    EXPECT_DOUBLE_EQ(middle.inAlpha, 0.0);
    EXPECT_FALSE(middle.firstHalf);
    const CrossFade late = crossFadeAt(0.75);
    // 2 × (0.75 - 0.5) = 0.5.
    EXPECT_DOUBLE_EQ(late.inAlpha, 0.5);
}

} // namespace
} // namespace diravazozo5::hmenu
