// Writing, closing tracks and closing sessions with the ATAPI recorder base
// on the simulated drive and its virtual clock.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
namespace sense = simdrive::sense;

constexpr int64_t kThirtyMinutesMs = 30 * 60 * 1000;

// Each test starts with a CD-R in the simulated drive and the recorder attached at 0,0. The trace
// is cleared after AttachDevice, so opcodes() and timesOf() see only what the test itself sends.
class AtapiRecorderTest : public testing::Test {
protected:
    AtapiRecorderTest() : m_device(GetScsiManager()) {
        m_drive.insert(simdrive::Profile::CdR);
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    // Reads the simulated drive's virtual clock, in milliseconds; the tests measure waits as
    // differences of two readings.
    int64_t now() { return m_drive.drive().clock().nowMs(); }
    // Gives, in trace order, the time each command with this opcode reached the drive. Trace
    // entries hold microseconds, and the division truncates them to whole milliseconds so they
    // compare with the millisecond constants.
    std::vector<int64_t> timesOf(uint8_t opcode) {
        std::vector<int64_t> times;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == opcode)
                times.push_back(entry.timeUs / 1000);
        return times;
    }

    SimulatedDriveFixture m_drive;
    Dev_ATAPIRecorder m_device;
};

TEST_F(AtapiRecorderTest, CloseTrackSynchronizesTheCacheTwice) {
    EXPECT_EQ(m_device.CloseTrack(1, 1, 1, 0, 0, 0), 0);
    // CloseTrack with these arguments sends exactly two 0x35 commands and nothing else.
    EXPECT_EQ(m_drive.opcodes(), (std::vector<uint8_t>{0x35, 0x35}));
}

TEST_F(AtapiRecorderTest, ADriveThatNeverBecomesReadyStopsAfterThirtyMinutesWithoutClosing) {
    // Every poll answers "becoming ready" for the whole wait, so only the time limit can end it.
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kBecomingReady, 1, 1000000));
    const int64_t start = now();
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    EXPECT_STREQ(m_device.GetErrorText(), "There was not enough time to complete the function.");
    EXPECT_GE(now() - start, kThirtyMinutesMs);
    // Polls before the close are 5 s apart, so the limit is passed within one more interval; the
    // 10 s bound leaves room for that.
    EXPECT_LT(now() - start, kThirtyMinutesMs + 10000);
    const std::vector<int64_t> polls = timesOf(0x00);
    ASSERT_GE(polls.size(), 2u);
    EXPECT_EQ(polls[1] - polls[0], 5000);
    // No close (0x5B) is sent, because the drive never became ready.
    EXPECT_TRUE(timesOf(0x5B).empty());
}

TEST_F(AtapiRecorderTest, AFailedCloseAnswersItsStatusAtOnce) {
    m_drive.drive().addFault(Fault::senseOn(0x5B, sense::kInvalidFieldInCdb));
    const int64_t start = now();
    EXPECT_NE(m_device.Fixation(0, 0, 0, 1), 0);
    EXPECT_EQ(timesOf(0x5B).size(), 1u);
    // A refused close returns its status without the 190 s settling wait that follows a successful
    // one.
    EXPECT_LT(now() - start, 190000);
}

TEST_F(AtapiRecorderTest, AfterTheCloseTheDriveIsGivenAtLeast190SecondsThenPolledEvery20) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 3));
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), 0);
    const std::vector<int64_t> closes = timesOf(0x5B);
    ASSERT_EQ(closes.size(), 1u);
    const std::vector<int64_t> polls = timesOf(0x00);
    ASSERT_EQ(polls.size(), 5u);
    // The first poll after the close comes no earlier than the 190 s settling time plus one 20 s
    // interval.
    EXPECT_GE(polls[1] - closes[0], 190000 + 20000);
    EXPECT_EQ(polls[2] - polls[1], 20000);
}

TEST_F(AtapiRecorderTest, AfterTheCloseADriveThatStaysBusyStopsAfterThirtyMinutes) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 1000000));
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    const std::vector<int64_t> closes = timesOf(0x5B);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_GE(now() - closes[0], kThirtyMinutesMs);
    // The 30 s margin covers the last 20 s poll interval that may run past the limit.
    EXPECT_LT(now() - closes[0], kThirtyMinutesMs + 30000);
}

TEST_F(AtapiRecorderTest, ACancelStopsTheWaitBeforeAnyCommand) {
    m_device.RequestCancel();
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    // A cancel requested before Fixation ends it before any command, the first poll included.
    EXPECT_TRUE(m_drive.opcodes().empty());
}

// The simulated drive's clock that asks the device to cancel at its nth
// pause.
class CancellingClock : public IDriveClock {
public:
    // Time still passes on the wrapped virtual clock; this class only counts the pauses.
    CancellingClock(simdrive::VirtualClock& clock, ScsiBaseDevice& device, int pause)
        : m_clock(clock), m_device(device), m_pause(pause) {}
    int64_t nowMs() override { return m_clock.nowMs(); }
    void sleepMs(int64_t milliseconds) override {
        m_clock.sleepMs(milliseconds);
        // The count is raised after the sleep, so the cancel is requested when the nth pause ends.
        // A value of 0 never matches, because the first pause makes the count 1.
        if (++m_pauses == m_pause)
            m_device.RequestCancel();
    }

private:
    simdrive::VirtualClock& m_clock;
    ScsiBaseDevice& m_device;
    int m_pause;
    int m_pauses = 0;
};

TEST_F(AtapiRecorderTest, ACancelBetweenPollsAfterTheCloseStopsTheWait) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 1000000));
    // Pauses: 5 s before the close, the settling time, then three polls.
    CancellingClock clock(m_drive.drive().clock(), m_device, 5);
    // The local clock serves only Fixation's call and is detached straight after, before it goes
    // out of scope.
    SetDriveClock(&clock);
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    SetDriveClock(nullptr);
    EXPECT_EQ(timesOf(0x5B).size(), 1u);
    // There is one poll before the close and three after it. The cancel at the fifth pause stops
    // the wait before any further poll.
    EXPECT_EQ(timesOf(0x00).size(), 4u);
}

// A track of Mode 1 blocks written track at once through the recorder's own
// commands lands on the simulated medium, and the closed disc has no room
// left.
TEST_F(AtapiRecorderTest, BlocksWrittenWithWrite12AreOnTheMedium) {
    // The free block count the blank CD-R of the simulated drive reports.
    EXPECT_EQ(m_device.GetFreeBlocks(), 359849);
    ASSERT_EQ(m_device.WriteTrack(0, 1, 1, 0, 0, 32, 0, 0, 1), 0);
    // On the empty track the next writable address is 0.
    ASSERT_EQ(m_device.FirstWriteAdress(nullptr, 1, nullptr, 0), 0);
    std::string written(32 * 2048, '\0');
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<char>(i * 7 / 2048 + i);
    for (int32_t lba = 0; lba < 32; lba += 16) {
        std::memcpy(m_device.GetDataBuffer(), written.data() + lba * 2048, 16 * 2048);
        // Two writes of 16 blocks each; only the second, at LBA 16, is flagged as the last.
        ASSERT_EQ(m_device.Write_1(lba, 16, lba == 16, 2048), 0);
    }
    EXPECT_EQ(m_device.FirstWriteAdress(nullptr, 1, nullptr, 0), 32);
    // After 32 blocks the next writable address is 32, and the free count has dropped by the same
    // 32.
    EXPECT_EQ(m_device.GetFreeBlocks(), 359849 - 32);
    ASSERT_EQ(m_device.CloseTrack(1, 1, 1, 32, 4, 0), 0);
    ASSERT_EQ(m_device.Fixation(0, 0, 0, 1), 0);
    std::vector<std::vector<uint8_t>> writes;
    for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
        if (entry.opcode() == 0xAA)
            writes.emplace_back(entry.cdb.begin(), entry.cdb.begin() + entry.cdbLength);
    // In each WRITE(12) CDB, bytes 2 to 5 hold the big-endian LBA and bytes 6 to 9 the block
    // count. The trace shows LBA 0 and then LBA 16, each with a count of 16.
    EXPECT_EQ(writes, (std::vector<std::vector<uint8_t>>{{0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0},
                                                         {0xAA, 0, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0}}));
    // The medium's user-data file spans the whole disc: only its start is read.
    std::ifstream medium(m_drive.root("medium") + "/" + simdrive::Medium::kUserDataFile, std::ios::binary);
    std::string start(written.size(), '\0');
    medium.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Only the first 32 * 2048 = 65536 bytes of the medium are read back and compared.
    EXPECT_EQ(start, written);
    EXPECT_EQ(m_device.GetFreeBlocks(), 0);
}

TEST_F(AtapiRecorderTest, ANegativeBlockCountIsRefusedBeforeAnythingIsSent) {
    EXPECT_NE(m_device.Write_1(0, -1, 0, 2048), 0);
    // A count of -1 is refused by Write_1 itself, and nothing reaches the drive.
    EXPECT_TRUE(m_drive.opcodes().empty());
}

}  // namespace
}  // namespace drive_commands::test
