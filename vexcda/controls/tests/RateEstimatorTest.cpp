// The rate estimator on a stepped clock: which samples count, the running
// mean over the window and the estimate.

#include <gtest/gtest.h>

#include <win32/win32core.h>

#include "vexcda/controls/CRateEstimator.h"

namespace {

// A fake tick count in milliseconds; timeGetTime divided by 1000 gives the estimator's seconds.
ULONGLONG g_now = 0;
ULONGLONG steppedClock() { return g_now; }

class RateEstimator : public testing::Test {
protected:
    RateEstimator() {
        g_now = 100000;
        win32core::setTickSource(steppedClock);
    }
    ~RateEstimator() override { win32core::setTickSource(nullptr); }
    // Seconds are truncated to whole milliseconds, which is exact for the steps these tests use.
    static void advance(double seconds) { g_now += static_cast<ULONGLONG>(seconds * 1000); }
};

TEST_F(RateEstimator, BeforeTheFirstSampleThereIsNoRateAndNoEstimate) {
    CRateEstimator estimator(4, 1.0, 100.0, 0.0);
    EXPECT_EQ(estimator.GetRate(), -1.0);
    EXPECT_EQ(estimator.estimate(), -1.0);
}

// The rejected sample at 1.5 s does not move m_lastTime, so the next sample's elapsed time counts
// from construction.
TEST_F(RateEstimator, SamplesCloserThanTheSpacingAreIgnored) {
    CRateEstimator estimator(4, 2.0, 1.0, 0.0);
    advance(1.5);
    estimator.add(0.5);
    EXPECT_EQ(estimator.GetSampleCount(), 0);
    advance(0.5);
    estimator.add(0.2);
    EXPECT_EQ(estimator.GetSampleCount(), 1);
    EXPECT_DOUBLE_EQ(estimator.GetRate(), 0.1);  // 0.2 in the 2 s since construction
}

TEST_F(RateEstimator, TheRateIsARunningMeanOverAtMostTheWindow) {
    CRateEstimator estimator(2, 1.0, 1.0, 0.0);
    struct Step {
        double seconds, value, rate;
    };
    // Sample rates 0.1, 0.3, 0.5: first as is, then w = 1/2, 1/2 (window 2).
    const Step steps[] = {{1, 0.1, 0.1}, {1, 0.4, 0.2}, {1, 0.9, 0.35}};
    // Rates 0.1, 0.3 and 0.5 give a mean of 0.1, then 0.5 × 0.3 + 0.5 × 0.1 = 0.2, then 0.5 × 0.5
    // + 0.5 × 0.2 = 0.35.
    for (const Step& step : steps) {
        advance(step.seconds);
        estimator.add(step.value);
        EXPECT_NEAR(estimator.GetRate(), step.rate, 1e-12) << step.value;
    }
    EXPECT_EQ(estimator.GetSampleCount(), 3);
}

// A value of 0.5 after 2 s gives rate 0.25, so the estimate is the last time plus (5 + 3) / 0.25 =
// 32 s.
TEST_F(RateEstimator, TheEstimateIsTheLastSampleTimePlusWhatRemainsOverTheRate) {
    CRateEstimator estimator(4, 1.0, 10.0, 3.0);
    advance(2);
    estimator.add(0.5);  // rate 0.25 per second
    const double lastTime = g_now / 1000.0;
    EXPECT_DOUBLE_EQ(estimator.estimate(), lastTime + (0.5 * 10.0 + 3.0) / 0.25);
}

// A rate of 0 or below makes estimate return -1 before it divides.
TEST_F(RateEstimator, NoProgressOrGoingBackGivesNoEstimate) {
    CRateEstimator standing(4, 1.0, 10.0, 0.0);
    advance(1);
    standing.add(0.0);
    EXPECT_EQ(standing.estimate(), -1.0);

    CRateEstimator backwards(4, 1.0, 10.0, 0.0);
    advance(1);
    backwards.add(-0.5);
    EXPECT_EQ(backwards.estimate(), -1.0);
}

// A value of 1.5 after 1 s leaves (−0.5 × 10) / 1.5, which is below zero.
TEST_F(RateEstimator, PastTheEndTheQuotientIsNegativeAndThereIsNoEstimate) {
    CRateEstimator estimator(4, 1.0, 10.0, 0.0);
    advance(1);
    estimator.add(1.5);
    EXPECT_EQ(estimator.estimate(), -1.0);
}

// No time passes between construction and the add, so the elapsed <= 0 check rejects the sample
// even though the spacing is zero.
TEST_F(RateEstimator, WithoutASpacingTwoSamplesAtTheSameMomentDoNotDivideByZero) {
    CRateEstimator estimator(4, 0.0, 10.0, 0.0);
    estimator.add(0.3);
    EXPECT_EQ(estimator.GetSampleCount(), 0);
    EXPECT_EQ(estimator.GetRate(), -1.0);
}

} // namespace
