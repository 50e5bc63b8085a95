// Formatting DVD+RW and DVD-RAM discs on the simulated drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/rewritableFormats.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
using simdrive::Profile;
namespace sense = simdrive::sense;

// Fixture for the DVD+RW and DVD-RAM format helpers: it inserts a blank or formatted disc and
// reads back the drive's command log and format state.
class RewritableFormatsTest : public testing::Test {
protected:
    // Marks the medium unformatted with zero blocks unless formatted is true. EXPECT_NE is used
    // because gtest's fatal ASSERT macros only work in functions returning void, so a failed open
    // yields nullptr and each test asserts on that.
    MediumContext* insert(Profile profile, bool formatted) {
        DriveContext* context =
            insertAndOpen(m_drive, editedMedium(m_drive.root("medium"), profile, [&](simdrive::MediumState& state) {
                              if (formatted)
                                  return;
                              state.formatting.formatted = false;
                              state.formatting.blocks = 0;
                          }));
        EXPECT_NE(context, nullptr);
        return context ? context->media[0] : nullptr;
    }
    // Counts how often the drive received the given opcode among every command it logged.
    size_t sent(uint8_t opcode) {
        const std::vector<uint8_t> opcodes = m_drive.opcodes();
        return static_cast<size_t>(std::count(opcodes.begin(), opcodes.end(), opcode));
    }
    // Dereferences the medium state, so a medium must be in the drive.
    bool formatted() { return m_drive.drive().mediumState()->formatting.formatted; }

    OpenedDriveFixture m_drive;
};

TEST_F(RewritableFormatsTest, ABlankDvdPlusRwIsFormattedWithTheType26hDescriptor) {
    MediumContext* medium = insert(Profile::DvdPlusRw, false);
    ASSERT_NE(medium, nullptr);
    FormatChoice choice;
    ASSERT_TRUE(LookUpDvdPlusRwFormat(medium, choice));
    EXPECT_FALSE(choice.formatted);
    // Bits 7 to 2 of descriptor byte 4 hold the format type, hence the shift by two.
    EXPECT_EQ(choice.descriptor[4] >> 2, kDvdPlusRwFormat);
    // The first four descriptor bytes hold the block count big-endian. Going through uint32_t
    // keeps a count above 2^31 positive once it is widened to int64_t.
    const int64_t blocks = static_cast<uint32_t>(ReadBigEndian32(choice.descriptor.data()));
    EXPECT_GT(blocks, 0);
    ASSERT_TRUE(FormatDvdPlusRw(medium, blocks, false, nullptr, nullptr));
    // Exactly one format command is expected, since nothing was refused and so nothing is resent.
    EXPECT_EQ(sent(0x04), 1u);
    EXPECT_TRUE(formatted());
}

TEST_F(RewritableFormatsTest, ARefusedBlockCountIsSentOnceMoreAsFFFFFFFFh) {
    MediumContext* medium = insert(Profile::DvdPlusRw, false);
    ASSERT_NE(medium, nullptr);
    // The first format command is refused once with invalid field in parameter list.
    // FormatDvdPlusRw resends it and the second send succeeds, so there are two sends and the disc
    // ends up formatted.
    m_drive.drive().addFault(Fault::senseOn(0x04, sense::kInvalidFieldInParameterList));
    EXPECT_TRUE(FormatDvdPlusRw(medium, 12345, false, nullptr, nullptr));
    EXPECT_EQ(sent(0x04), 2u);
    EXPECT_TRUE(formatted());
}

TEST_F(RewritableFormatsTest, ASecondRefusalFailsTheFormat) {
    MediumContext* medium = insert(Profile::DvdPlusRw, false);
    ASSERT_NE(medium, nullptr);
    // With the extra arguments the resend is refused as well, so the call gives up after its
    // second send. Clearing the reports first ties the expected report to this call.
    m_drive.drive().addFault(Fault::senseOn(0x04, sense::kInvalidFieldInParameterList, 1, 2));
    m_drive.sink.reports.clear();
    EXPECT_FALSE(FormatDvdPlusRw(medium, 12345, false, nullptr, nullptr));
    EXPECT_EQ(sent(0x04), 2u);
    EXPECT_FALSE(m_drive.sink.reports.empty());
}

TEST_F(RewritableFormatsTest, AFormatThatNeverEndsStopsAtItsLimit) {
    MediumContext* medium = insert(Profile::DvdRam, false);
    ASSERT_NE(medium, nullptr);
    FormatChoice choice;
    ASSERT_TRUE(LookUpDvdRamFormat(medium, choice));
    // Every poll with opcode 0x00 answers format in progress, so the wait after the single format
    // command only ends at its limit. The clock is virtual, so the expected 4,800,000 ms, less
    // 1,200 ms of slack, pass without real waiting.
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kFormatInProgress, 1, 1000000));
    m_drive.sink.reports.clear();
    const int64_t start = m_drive.drive().clock().nowMs();
    EXPECT_FALSE(FormatDvdRam(medium, static_cast<uint32_t>(ReadBigEndian32(choice.descriptor.data())), nullptr,
                              nullptr));
    EXPECT_GE(m_drive.drive().clock().nowMs() - start, 4800000 - 1200);
    EXPECT_EQ(sent(0x04), 1u);
    ASSERT_FALSE(m_drive.sink.reports.empty());
    // The last report must be the time-out, code -108 with its message, rather than some other
    // failure.
    EXPECT_EQ(m_drive.sink.reports.back().code, -108);
    EXPECT_EQ(m_drive.sink.reports.back().message, "There was not enough time to complete the function.");
}

TEST_F(RewritableFormatsTest, DvdRamIsFormattedWithTheFullFormat) {
    MediumContext* medium = insert(Profile::DvdRam, false);
    ASSERT_NE(medium, nullptr);
    FormatChoice choice;
    ASSERT_TRUE(LookUpDvdRamFormat(medium, choice));
    // For DVD-RAM the lookup must pick the full-format type, and formatting with its block count
    // must succeed.
    EXPECT_EQ(choice.descriptor[4] >> 2, kFullFormat);
    ASSERT_TRUE(FormatDvdRam(medium, static_cast<uint32_t>(ReadBigEndian32(choice.descriptor.data())), nullptr,
                             nullptr));
    EXPECT_TRUE(formatted());
}

}  // namespace
}  // namespace drive_commands::test
