// Mode page 05h for incremental writing on a simulated DVD-R, and its
// fallbacks when the drive refuses it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/dvdWriteParameters.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
namespace sense = simdrive::sense;

// Each test starts with a DVD-R inserted and opened, and its medium context taken from the drive's
// media list.
class DvdWriteParametersTest : public testing::Test {
protected:
    DvdWriteParametersTest() {
        DriveContext* context = insertAndOpen(
            m_drive, simdrive::Medium::create(m_drive.root("medium"), simdrive::Profile::DvdMinusR));
        EXPECT_NE(context, nullptr);
        // Index 5 is the same index MediumQueriesTest passes for a DVD-R medium. It stays null
        // when opening failed, which each test asserts on first.
        m_medium = context ? context->media[5] : nullptr;
    }
    // Counts MODE SELECT(10) commands (0x55) in the drive's opcode log.
    size_t selects() {
        const std::vector<uint8_t> opcodes = m_drive.opcodes();
        return static_cast<size_t>(std::count(opcodes.begin(), opcodes.end(), 0x55));
    }
    // Reads back the write parameters page the drive now holds. A failed read fails the test
    // through EXPECT_TRUE but still returns whatever the reply holds.
    Reply page() {
        Reply page;
        EXPECT_TRUE(GetWriteParametersPage(m_medium->drive, page));
        return page;
    }

    OpenedDriveFixture m_drive;
    MediumContext* m_medium = nullptr;
};

TEST_F(DvdWriteParametersTest, TheIncrementalPageIsTakenAtOnce) {
    ASSERT_NE(m_medium, nullptr);
    ASSERT_TRUE(PutDvdWritePage(m_medium, {true, false}, DvdPageUse::MinusRParameters));
    EXPECT_EQ(selects(), 1u);
    const Reply taken = page();
    // In page 05h the low nibble of byte 2 is the write type (0 here), bit 4 of byte 2 is test
    // write, and the low nibbles of bytes 3 and 4 are track mode 5 and data block type 8.
    EXPECT_EQ(taken[2] & 0x0F, 0);
    EXPECT_EQ(taken[2] & 0x10, 0x10);
    EXPECT_EQ(taken[3] & 0x0F, 5);
    EXPECT_EQ(taken[4] & 0x0F, 8);
}

TEST_F(DvdWriteParametersTest, ARefusedPageIsTriedWithoutFixedPacketsBeforeItFails) {
    ASSERT_NE(m_medium, nullptr);
    // Each try is one MODE SELECT with the medium type cleared and one that
    // keeps it.
    struct Case {
        uint64_t refusals;
        bool taken;
        size_t selectsSent;
    };
    // Up to four tries of two selects each. With 2 refusals, try 1 loses both selects and try 2's
    // first select is taken: 3 sent. With 6 refusals, three tries fail and the fourth is taken on
    // its first select: 7 sent. With 8, all four tries fail: 8 sent.
    for (const Case& c : {Case{2, true, 3}, Case{6, true, 7}, Case{8, false, 8}}) {
        // Faults and trace from the previous case are cleared, so each case counts only its own
        // selects and refusals.
        m_drive.drive().clearFaults();
        m_drive.drive().clearTrace();
        m_drive.drive().addFault(Fault::senseOn(0x55, sense::kInvalidFieldInParameterList, 1, c.refusals));
        EXPECT_EQ(PutDvdWritePage(m_medium, {}, DvdPageUse::OpenTrack), c.taken) << c.refusals;
        EXPECT_EQ(selects(), c.selectsSent) << c.refusals;
        if (!c.taken)
            continue;
        // The last try is the one without fixed packets.
        const Reply taken = page();
        // The first three tries keep fixed packets, so only a page taken on the fourth try, after
        // 6 refusals, has FP (byte 3 bit 5) clear and packet size 0 in bytes 10 to 13, instead of
        // 16.
        const bool fixedPackets = c.refusals < 6;
        EXPECT_EQ((taken[3] & 0x20) != 0, fixedPackets) << c.refusals;
        EXPECT_EQ(ReadBigEndian32(taken.data() + 10), fixedPackets ? 16 : 0) << c.refusals;
    }
    // Leaves no refusal pending for the fixture's own commands after the loop.
    m_drive.drive().clearFaults();
}

}  // namespace
}  // namespace drive_commands::test
