// The drive's own operations on a simulated drive: tray and its counted
// lock, WaitReady with its poll step and conditions, mode pages as engine
// objects, device information and the exclusive lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/deviceInformation.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/recorder_library/aspiBinding.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "vlmx/IModePage.h"

namespace drive_commands::test {
namespace {

// Runs the drive's own operations against a simulated drive holding a CD-R, opened through the
// "MMC-DVD-+RW" driver. The constructor clears the command trace and the sink's reports after
// opening, so each test sees only what it caused itself, and sent() counts the traced commands
// with a given opcode. The tests cover the counted tray lock, eject and load, WaitReady's single
// poll, condition match and ready case, a mode page round trip, buffer and mechanism status,
// device information, drive letters and the exclusive drive lock.
class DriveStatusTest : public testing::Test {
protected:
    DriveStatusTest() {
        m_drive.insert(simdrive::Profile::CdR);
        m_context = m_drive.open("MMC-DVD-+RW");
        EXPECT_NE(m_context, nullptr);
        m_drive.drive().clearTrace();
        m_drive.sink.reports.clear();
    }
    size_t sent(uint8_t opcode) {
        const auto opcodes = m_drive.opcodes();
        return static_cast<size_t>(std::count(opcodes.begin(), opcodes.end(), opcode));
    }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

// Two locks and then three unlocks: the count is 1 after the first unlock, and the extra unlock
// leaves it at 0. Each of the five calls still sends one 0x1E command.
TEST_F(DriveStatusTest, TheTrayLockCountsAndNeverGoesBelowZero) {
    EXPECT_TRUE(LockTray(m_context, true));
    EXPECT_TRUE(LockTray(m_context, true));
    EXPECT_TRUE(LockTray(m_context, false));
    EXPECT_EQ(m_context->lockCount, 1);
    EXPECT_TRUE(m_drive.drive().status().removalPrevented);
    EXPECT_TRUE(LockTray(m_context, false));
    EXPECT_TRUE(LockTray(m_context, false));
    EXPECT_EQ(m_context->lockCount, 0);
    EXPECT_FALSE(m_drive.drive().status().removalPrevented);
    EXPECT_EQ(sent(0x1E), 5u);
}

TEST_F(DriveStatusTest, EjectAndLoadMoveTheTray) {
    EXPECT_TRUE(EjectDisc(m_context));
    EXPECT_TRUE(m_drive.drive().status().trayOpen);
    // Ejecting posts a plain message first, starting with the write and try counters.
    EXPECT_TRUE(m_drive.sink.plainTexts().front().starts_with("Writes 0/Tries 0"));
    EXPECT_TRUE(LoadDisc(m_context));
    EXPECT_FALSE(m_drive.drive().status().trayOpen);
}

// The per-opcode timeout set before the wait for 0x00 still reads 77 after WaitReady returns, and
// only one 0x00 command went out before the wait gave up with state 2.
TEST_F(DriveStatusTest, AStepBelowASecondEndsAfterTheFirstPoll) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x00, simdrive::sense::kBecomingReady, 1, 0));
    SetDriveCommandTimeout(m_context, 0x00, 77);
    WaitStatus status;
    EXPECT_FALSE(WaitReady(m_context, 4, 4, nullptr, nullptr, &status, nullptr, 0));
    EXPECT_EQ(sent(0x00), 1u);
    EXPECT_EQ(status.state, 2);
    EXPECT_EQ(GetDriveCommandTimeout(m_context, 0x00), 77);
}

// After the tray opens and closes empty, the condition on ASC 0x3A (other fields -1) matches, its
// first field reads 1 afterwards, and the wait returns within one second of drive time despite the
// much larger limit passed.
TEST_F(DriveStatusTest, NoMediumEndsTheWaitThroughItsCondition) {
    m_drive.drive().eject();
    m_drive.drive().pressTrayButton();
    m_drive.drive().clearTrace();
    SenseCondition noMedium{-1, 0x3A, -1, 0};
    const int64_t before = DriveClock().nowMs();
    EXPECT_FALSE(WaitReady(m_context, 6000000, 6000, nullptr, nullptr, nullptr, &noMedium, 1));
    EXPECT_EQ(noMedium.key, 1);
    EXPECT_LE(DriveClock().nowMs() - before, 1000);
}

// The state is preset to 7 to show the call overwrites it: a ready drive gives state 0 and
// progress -1.
TEST_F(DriveStatusTest, AReadyDriveAnswersAtOnce) {
    WaitStatus status;
    status.state = 7;
    EXPECT_TRUE(WaitReady(m_context, 6000, 6, nullptr, nullptr, &status, nullptr, 0));
    EXPECT_EQ(status.state, 0);
    EXPECT_EQ(status.progress, -1);
}

// The page length is byte 1 plus the two header bytes. The edit changes only the low nibble of
// byte 2, and re-reading shows the drive kept it. Page 0x3E is not offered, so GetModePage gives
// null.
TEST_F(DriveStatusTest, ModePagesTravelAsEngineObjects) {
    vlmx::IModePage* page = GetModePage(m_context, 0x05, -1, -1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPageCode(), 5);
    EXPECT_EQ(page->getBytes()[0] & 0x3F, 5);
    EXPECT_EQ(page->getLength(), page->getBytes()[1] + 2);
    page->getBytes()[2] = static_cast<uint8_t>((page->getBytes()[2] & 0xF0) | 0x02);
    EXPECT_TRUE(SetModePage(m_context, page));
    page->Release();
    vlmx::IModePage* again = GetModePage(m_context, 0x05, -1, -1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getBytes()[2] & 0x0F, 0x02);
    again->Release();
    EXPECT_EQ(GetModePage(m_context, 0x3E, -1, -1), nullptr);
}

// The 0xEE fill shows that bytes 7 and 8 of the mechanism status were actually written as zero.
TEST_F(DriveStatusTest, BufferCapacityAndMechanismStatus) {
    int32_t length = -1;
    int32_t freeLength = -1;
    EXPECT_TRUE(GetBufferCapacity(m_context, &length, &freeLength));
    EXPECT_GT(length, 0);
    EXPECT_LE(freeLength, length);
    uint8_t status[16];
    std::memset(status, 0xEE, sizeof status);
    EXPECT_TRUE(GetMechanismStatus(m_context, status, sizeof status));
    EXPECT_EQ(status[7], 0);
    EXPECT_EQ(status[8], 0);
}

// The driver label is the driver name padded to 31 characters, and the combined vendor/product
// string starts with the 8-character vendor.
TEST_F(DriveStatusTest, DeviceInformationNamesTheDriveAndItsDriver) {
    DeviceInfoRecord record;
    ASSERT_TRUE(GetDeviceInfo(m_context, &record));
    EXPECT_EQ(record.deviceType, 5);
    EXPECT_EQ(std::string(record.vendorProduct).substr(0, 8), std::string(record.vendor));
    EXPECT_EQ(std::strlen(record.driverLabel), 31u);
    EXPECT_TRUE(std::string(record.driverLabel).starts_with("MMC-DVD-+RW"));
    EXPECT_STREQ(record.driveLetter, "D:");
    EXPECT_GE(record.maxTransfer, 32000);
}

// With no buffer the call returns 3. With a 1-byte buffer it writes only 'D', returns 1 and leaves
// the next byte alone, and index 7 yields 0.
TEST_F(DriveStatusTest, DriveLetterSizes) {
    EXPECT_EQ(DriveLetterOf(0, 0, nullptr, 0), 3);
    char letter[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(DriveLetterOf(0, 0, letter, 1), 1);
    EXPECT_EQ(letter[0], 'D');
    EXPECT_EQ(letter[1], 'x');
    EXPECT_EQ(DriveLetterOf(7, 0, letter, 4), 0);
}

// An empty set of entry points makes LockDriveWith fail and post a plain message.
TEST_F(DriveStatusTest, LockingNeedsTheLibrarysLockExports) {
    EXPECT_TRUE(LockDrive(m_context, true));
    EXPECT_TRUE(LockDrive(m_context, false));
    EXPECT_FALSE(LockDriveWith(m_context, true, AspiEntryPoints{}));
    EXPECT_FALSE(m_drive.sink.plainTexts().empty());
}

}  // namespace
}  // namespace drive_commands::test
