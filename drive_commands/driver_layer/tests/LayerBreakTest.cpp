// The layer breaks of dual-layer write-once DVDs on the simulated drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/layerBreak.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Profile;

class LayerBreakTest : public testing::Test {
protected:
    // Each call makes a new folder, medium1, medium2 and so on, so a test can insert twice. The
    // state is copied before insertion so m_state.capacity is known. A nonzero middleAfterHalf
    // puts the drive's layerBreak that many blocks past half the capacity, and fixed sets
    // layerBreakFixed.
    MediumContext* insert(Profile profile, bool fixed = false, int64_t middleAfterHalf = 0) {
        auto medium = editedMedium(m_drive.root("medium" + std::to_string(++m_media)), profile,
                                   [&](simdrive::MediumState& state) {
                                       state.layerBreakFixed = fixed;
                                       if (middleAfterHalf)
                                           state.layerBreak = state.capacity / 2 + middleAfterHalf;
                                   });
        m_state = medium->state();
        DriveContext* context = insertAndOpen(m_drive, std::move(medium));
        EXPECT_NE(context, nullptr);
        return context ? context->media[5] : nullptr;
    }
    // The layer break the simulated drive currently holds, that is, the value a sent structure
    // stored or the one the medium started with.
    int64_t layerZero() { return m_drive.drive().mediumState()->layerBreak; }
    size_t sent(uint8_t opcode) {
        const std::vector<uint8_t> opcodes = m_drive.opcodes();
        return static_cast<size_t>(std::count(opcodes.begin(), opcodes.end(), opcode));
    }

    OpenedDriveFixture m_drive;
    simdrive::MediumState m_state;
    int m_media = 0;
};

// Rounds up to a multiple of 16: 1500000 is 16 × 93750 and stays, while 1500019 goes up to
// 1500032.
TEST(AlignTo16Blocks, RoundsUp) {
    EXPECT_EQ(AlignTo16Blocks(0), 0);
    EXPECT_EQ(AlignTo16Blocks(1), 16);
    EXPECT_EQ(AlignTo16Blocks(1500000), 1500000);
    EXPECT_EQ(AlignTo16Blocks(1500019), 1500032);
}

TEST_F(LayerBreakTest, HalfTheSessionRoundedUpToSixteenBlocks) {
    struct Case {
        int64_t sessionSize;
        int64_t expected;
    };
    // 3000001 / 2 is 1500000 in integer division, already a multiple of 16. 3000040 / 2 is
    // 1500020, which rounds up to 1500032. Each case inserts a fresh medium and expects one
    // structure sent (0xBF).
    for (const Case& c : {Case{3000001, 1500000}, Case{3000040, 1500032}}) {
        MediumContext* medium = insert(Profile::DvdMinusRDualLayer);
        ASSERT_NE(medium, nullptr);
        ASSERT_TRUE(SetDvdMinusRLayerBreak(medium, c.sessionSize, 0)) << c.sessionSize;
        EXPECT_EQ(layerZero(), c.expected) << c.sessionSize;
        EXPECT_EQ(sent(0xBF), 1u);
    }
}

TEST_F(LayerBreakTest, TheOptionsLayerZeroSizeWins) {
    MediumContext* medium = insert(Profile::DvdMinusRDualLayer);
    ASSERT_NE(medium, nullptr);
    // An options size of 1000001 replaces half the session and is rounded up to 1000016.
    ASSERT_TRUE(SetDvdMinusRLayerBreak(medium, 3000001, 1000001));
    EXPECT_EQ(layerZero(), 1000016);
}

TEST_F(LayerBreakTest, AMiddleAreaPastTheRemainingBlocksMovesTheBreakByTheOverlap) {
    MediumContext* medium = insert(Profile::DvdMinusRDualLayer, false, 1600);
    ASSERT_NE(medium, nullptr);
    // The middle area overlaps the remaining blocks by over. With an even capacity, over is 3200
    // and the break is 3200 + (3000000 - 3200) / 2 = 1501600, already a multiple of 16.
    const int64_t over = 2 * (m_state.capacity / 2 + 1600) - m_state.capacity;
    ASSERT_TRUE(SetDvdMinusRLayerBreak(medium, 3000000, 0));
    EXPECT_EQ(layerZero(), AlignTo16Blocks(over + (3000000 - over) / 2));
}

TEST_F(LayerBreakTest, AFixedBreakSendsNoStructure) {
    MediumContext* medium = insert(Profile::DvdMinusRDualLayer, true);
    ASSERT_NE(medium, nullptr);
    // A fixed break is accepted as success without sending a structure.
    EXPECT_TRUE(SetDvdMinusRLayerBreak(medium, 3000001, 0));
    EXPECT_EQ(sent(0xBF), 0u);
}

TEST_F(LayerBreakTest, AFailedMiddleAreaReadFailsTheStepWithTheScsiError) {
    MediumContext* medium = insert(Profile::DvdMinusRDualLayer);
    ASSERT_NE(medium, nullptr);
    const int64_t before = layerZero();
    // The read of the middle area (0xAD) is refused with an LBA-out-of-range sense.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xAD, simdrive::sense::kLbaOutOfRange, 1, 100));
    m_drive.sink.reports.clear();
    EXPECT_FALSE(SetDvdMinusRLayerBreak(medium, 3000001, 0));
    EXPECT_EQ(sent(0xBF), 0u);
    // The failed read leaves the drive's break untouched and sends no structure. The cleared
    // report list then must hold a message from this step.
    EXPECT_EQ(layerZero(), before);
    ASSERT_FALSE(m_drive.sink.reports.empty());
    EXPECT_FALSE(m_drive.sink.reports.back().message.empty());
}

TEST_F(LayerBreakTest, DvdPlusRBoundaryIsRaisedToTheCompatibilityAddressOnlyWhenAsked) {
    MediumContext* medium = insert(Profile::DvdPlusRDualLayer);
    ASSERT_NE(medium, nullptr);
    // Without the compatibility request the boundary is half of 600000, 300000.
    ASSERT_TRUE(SetDvdPlusRLayerBoundary(medium, 600000, 0, false));
    EXPECT_EQ(layerZero(), 300000);
    // A second medium is inserted so the compatibility case starts from an unset boundary.
    medium = insert(Profile::DvdPlusRDualLayer);
    ASSERT_NE(medium, nullptr);
    ASSERT_TRUE(SetDvdPlusRLayerBoundary(medium, 600000, 0, true));
    // With the request the boundary may only grow and stays a multiple of 16.
    EXPECT_GE(layerZero(), 300000);
    EXPECT_EQ(layerZero() % 16, 0);
}

TEST_F(LayerBreakTest, AFixedDvdPlusRBoundaryIsNotChanged) {
    MediumContext* medium = insert(Profile::DvdPlusRDualLayer, true);
    ASSERT_NE(medium, nullptr);
    // Unlike DVD-R, a fixed DVD+R boundary makes the call fail, and nothing is sent.
    EXPECT_FALSE(SetDvdPlusRLayerBoundary(medium, 600000, 0, false));
    EXPECT_EQ(sent(0xBF), 0u);
}

}  // namespace
}  // namespace drive_commands::test
