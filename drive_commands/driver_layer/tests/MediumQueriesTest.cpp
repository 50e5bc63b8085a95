// The medium queries of the MMC tables on simulated media: free blocks, next
// writable addresses and the extent of CD tracks.

#include <gtest/gtest.h>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "simdrive/Medium.h"
#include "simdriveTracks.h"
#include "vlmx/ICDInfo.h"

namespace drive_commands::test {
namespace {

using simdrive::Profile;

// Builds the medium state before insertion, so sessions and the finalized flag are on the disc
// when the driver first opens it.
class MediumQueriesTest : public testing::Test {
protected:
    // discType is used directly as the index into the opened drive's media list, for example 5 for
    // DVD-R and 6 for DVD+R here.
    MediumContext* insert(Profile profile, const std::vector<simdrive::Session>& sessions, bool finalized,
                          int32_t discType) {
        auto medium = simdrive::Medium::create(m_drive.root("medium"), profile);
        m_state = medium->state();
        m_state.sessions = sessions;
        m_state.finalized = finalized;
        medium->commit(m_state);
        m_drive.drive().insert(std::move(medium));
        // The unit attention raised by inserting is cleared before the open, so opening starts on
        // a settled drive.
        m_drive.clearUnitAttention();
        DriveContext* context = m_drive.open("MMC-DVD-+RW");
        EXPECT_NE(context, nullptr);
        return context ? context->media[static_cast<size_t>(discType)] : nullptr;
    }

    OpenedDriveFixture m_drive;
    simdrive::MediumState m_state;
};

TEST_F(MediumQueriesTest, ABlankDvdPlusRIsFreeFromStartToEnd) {
    MediumContext* medium = insert(Profile::DvdPlusR, {}, false, 6);
    ASSERT_NE(medium, nullptr);
    // A blank disc has its whole capacity free, and the first writable address is 0.
    EXPECT_EQ(medium->table->GetFreeBlocks(medium), m_state.capacity);
    int32_t address = -1;
    ASSERT_TRUE(medium->table->GetNextWritableAddress(medium, 1, 8, 1, &address));
    EXPECT_EQ(address, 0);
    // The disc-info object reports the same free blocks and is released after use.
    vlmx::ICDInfo* info = medium->drive->descriptor->operations.GetDiscInfo(medium->drive, 0x30);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getFreeBlocks(), m_state.capacity);
    info->Release();
}

TEST_F(MediumQueriesTest, AClosedTrackHasNoNextWritableAddress) {
    MediumContext* medium = insert(Profile::DvdPlusR, {{1, true, {closedTrack(1, 0, 4096)}}}, false, 6);
    ASSERT_NE(medium, nullptr);
    int32_t address = -1;
    ASSERT_TRUE(medium->table->GetNextWritableAddress(medium, 1, 8, 1, &address));
    EXPECT_EQ(address, 0);
    // At most capacity - 4096 blocks remain once the closed 4096-block track is counted.
    EXPECT_LT(medium->table->GetFreeBlocks(medium), m_state.capacity - 4096 + 1);
    // The same query with 9 in place of the last 1 fails.
    EXPECT_FALSE(medium->table->GetNextWritableAddress(medium, 1, 8, 9, &address));
}

TEST_F(MediumQueriesTest, ACompleteDiscHasNoFreeBlocks) {
    MediumContext* medium = insert(Profile::DvdMinusR, {{1, true, {closedTrack(1, 0, 4096)}}}, true, 5);
    ASSERT_NE(medium, nullptr);
    // The trace is cleared so only commands sent by the free-block query are checked.
    m_drive.drive().clearTrace();
    EXPECT_EQ(medium->table->GetFreeBlocks(medium), 0);
    // A finalized disc reports 0 free blocks without any READ TRACK INFORMATION (0x52).
    for (uint8_t opcode : m_drive.opcodes())
        EXPECT_NE(opcode, 0x52);
}

TEST_F(MediumQueriesTest, CdTrackExtentsComeFromTheDiscInformation) {
    // Two CD sessions: track 1 at 0 with 20000 blocks, and track 2 at 31400 with 5000 blocks.
    MediumContext* medium = insert(
        Profile::CdR, {{1, true, {closedTrack(1, 0, 20000, true)}}, {2, true, {closedTrack(2, 31400, 5000)}}},
        true, 1);
    ASSERT_NE(medium, nullptr);
    TrackExtent extent;
    ASSERT_TRUE(GetCdTrackExtent(medium, 2, &extent));
    EXPECT_EQ(extent.start, 31400);
    EXPECT_EQ(extent.size, 5000);
    // The end is start plus size: 31400 + 5000 = 36400.
    EXPECT_EQ(extent.end, 36400);
    EXPECT_EQ(extent.blockSize, 2048);
    EXPECT_EQ(extent.present, 1);
    ASSERT_TRUE(GetCdTrackExtent(medium, 1, &extent));
    // Track 1 comes back with block size 0.
    EXPECT_EQ(extent.blockSize, 0);
    ASSERT_TRUE(GetCdTrackExtent(medium, 9, &extent));
    // A track number not on the disc still succeeds, but reports it absent with size 0.
    EXPECT_EQ(extent.present, 0);
    EXPECT_EQ(extent.size, 0);
}

}  // namespace
}  // namespace drive_commands::test

namespace drive_commands::test {
namespace {

// A drive that refuses the structure of media type 1 on a DVD makes the
// query false.
TEST_F(MediumQueriesTest, DvdIdentificationNeedsTheDrivesAnswer) {
    MediumContext* medium = insert(Profile::DvdPlusR, {}, false, 6);
    ASSERT_NE(medium, nullptr);
    MediumId id;
    // Presets a nonzero type so the test can see that the failed query clears it to 0.
    id.discType = 77;
    EXPECT_FALSE(medium->table->GetMediumId(medium, &id));
    EXPECT_EQ(id.discType, 0);
}

TEST_F(MediumQueriesTest, BdIdentificationComesFromTheDiscInformation) {
    MediumContext* medium = insert(Profile::BdRe, {}, false, 16);
    ASSERT_NE(medium, nullptr);
    // The BD table must provide GetMediumId before it is called.
    ASSERT_NE(medium->table->GetMediumId, nullptr);
    MediumId id;
    ASSERT_TRUE(medium->table->GetMediumId(medium, &id));
    EXPECT_EQ(id.discType, 16);
    // The identifier bytes start with the letters D and I.
    EXPECT_EQ(id.bytes[0], 'D');
    EXPECT_EQ(id.bytes[1], 'I');
}

}  // namespace
}  // namespace drive_commands::test
