// The speed arithmetic of the capability records and the write set-up:
// snapping rates to speed steps, speed rows, read-speed ladders and the
// conversion of factors between disc types.

#include <gtest/gtest.h>

#include <vector>

#include "drive_commands/driver_layer/speedArithmetic.h"

namespace drive_commands {
namespace {

struct SnapRow {
    int32_t discType;
    int32_t rate;
    int32_t expected;
};

class SnapWriteSpeedTest : public testing::TestWithParam<SnapRow> {};

TEST_P(SnapWriteSpeedTest, SnapsToTheNearestStepWithinATenth) {
    const SnapRow& row = GetParam();
    EXPECT_EQ(SnapWriteSpeed(row.discType, row.rate), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SnapWriteSpeedTest,
    testing::Values(SnapRow{1, 1764, 1760},     // 10.02x -> 10x
                    SnapRow{1, 1800, 0},        // 10.23x: too far from 10x
                    SnapRow{2, 422, 422},       // 2.4x of CD-RW
                    SnapRow{1, 10032, 0},       // 57x: 56x is a whole step away
                    SnapRow{5, 11080, 11080},   // 8x DVD-R
                    SnapRow{6, 5540, 5540},     // 4x DVD+R
                    SnapRow{4, 4155, 4155},     // 3x DVD-RAM has its own step
                    SnapRow{5, 4155, 0},        // 3x is no DVD-R step
                    SnapRow{3, 12345, 12345},   // DVD-ROM: unchanged
                    SnapRow{13, 12345, 12345},  // BD-ROM: unchanged
                    SnapRow{0, 777, 777},       // CD-ROM: unchanged
                    SnapRow{1, 0, 0}));

struct RowCase {
    double value;
    int32_t row;
};

TEST(SpeedRowTest, TheHighestRowNotAboveTheValue) {
    const RowCase cases[] = {{5, 3}, {0.5, 0}, {100, 40}, {1, 1}, {2, 2}, {3.9, 2}, {4, 3}, {78, 40}, {77, 39}};
    for (const RowCase& c : cases) {
        EXPECT_EQ(SpeedRowIndex(FindSpeedRow(c.value)), c.row) << c.value;
        EXPECT_EQ(SpeedRowIndex(FindSpeedRow(static_cast<int32_t>(c.value))),
                  SpeedRowIndex(FindSpeedRow(static_cast<double>(static_cast<int32_t>(c.value)))))
            << c.value;
    }
    const int32_t* row3 = FindSpeedRow(5);
    EXPECT_EQ(std::vector<int32_t>(row3, row3 + 4), (std::vector<int32_t>{1, 2, 4, 0}));
    EXPECT_EQ(*FindSpeedRow(0.5), 0);
    const double* row40 = FindSpeedRow(100.0);
    EXPECT_EQ(row40[39], 78);
    EXPECT_EQ(row40[40], 0);
}

TEST(SpeedLadderTest, PicksTheListWhoseLargestEntryIsNearest) {
    const int32_t* list = PickClosestSpeedList(CdReadSpeedLadder(), 50);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<int32_t>(list, list + 14),
              (std::vector<int32_t>{1, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 0}));
    list = PickClosestSpeedList(CdReadSpeedLadder(), 64);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[13], 52);
    list = PickClosestSpeedList(DvdReadSpeedLadder(), 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[7], 16);
    EXPECT_EQ(list[8], 0);
    list = PickClosestSpeedList(CdReadSpeedLadder(), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    // No list is nearer to 0 than 0 itself.
    EXPECT_EQ(PickClosestSpeedList(CdReadSpeedLadder(), 0), nullptr);
}

struct RoundRow {
    int32_t source;
    double factor;
    int32_t target;
    double expected;
};

class RoundSpeedFactorTest : public testing::TestWithParam<RoundRow> {};

TEST_P(RoundSpeedFactorTest, ConvertsAndRoundsDownToAStep) {
    const RoundRow& row = GetParam();
    EXPECT_DOUBLE_EQ(RoundSpeedFactor(row.source, row.factor, row.target), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, RoundSpeedFactorTest,
    testing::Values(RoundRow{5, 2.3, 5, 2},     // steps A
                    RoundRow{8, 2.3, 8, 2},     // steps B: 2.4 is above 2.3
                    RoundRow{8, 2.4, 8, 2.4},   // steps B
                    RoundRow{5, 2.4, 5, 2},     // steps A have no 2.4
                    RoundRow{5, 0.7, 5, 1},     // below every step
                    RoundRow{5, 60, 5, 52},     // above every step
                    RoundRow{0, 40, 1, 24},     // 40 x 0.6308 - 0.0036 = 25.2
                    RoundRow{1, 16, 0, 20},     // 16 x 1.3974 + 0.0747 = 22.4
                    RoundRow{3, 16, 0, 52},     // 52.7
                    RoundRow{4, 5, 0, 52},      // 56.7
                    RoundRow{8, 8, 4, 6},       // 7.199 with steps B
                    RoundRow{6, 8, 5, 8},       // within the DVD family: unchanged factor
                    RoundRow{9, 7.3, 5, 7.3},   // outside 0-8: unchanged
                    RoundRow{5, 7.3, 14, 7.3},  // outside 0-8: unchanged
                    RoundRow{-1, 3.3, 5, 3.3}));

TEST(SpeedFactorTest, RatesAndFactorsByTheFamilyRate) {
    EXPECT_DOUBLE_EQ(SpeedFactorFromRate(1385, 5), 1);
    EXPECT_DOUBLE_EQ(SpeedFactorFromRate(8992, 14), 2);
    EXPECT_DOUBLE_EQ(SpeedFactorFromRate(1760, 1), 10);
    EXPECT_DOUBLE_EQ(SpeedFactorFromRate(2770, 18), 2);
    EXPECT_DOUBLE_EQ(SpeedFactorFromRate(352, -1), 2);
    EXPECT_EQ(RateFromSpeedFactor(2.4, 1), 422);
    EXPECT_EQ(RateFromSpeedFactor(2.4, 6), 3324);
    EXPECT_EQ(RateFromSpeedFactor(6, 16), 26976);
}

}  // namespace
}  // namespace drive_commands
