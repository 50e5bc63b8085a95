// Closing tracks and sessions with the ATAPI recorder base on the simulated
// drive and its virtual clock.

#include <gtest/gtest.h>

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

class FixationTest : public testing::Test {
protected:
    FixationTest() : m_device(GetScsiManager()) {
        m_drive.insert(simdrive::Profile::CdR);
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    int64_t now() { return m_drive.drive().clock().nowMs(); }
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

TEST_F(FixationTest, CloseTrackSynchronizesTheCacheTwice) {
    EXPECT_EQ(m_device.CloseTrack(1, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(m_drive.opcodes(), (std::vector<uint8_t>{0x35, 0x35}));
}

TEST_F(FixationTest, ADriveThatNeverBecomesReadyStopsAfterThirtyMinutesWithoutClosing) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kBecomingReady, 1, 1000000));
    const int64_t start = now();
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    EXPECT_STREQ(m_device.GetErrorText(), "There was not enough time to complete the function.");
    EXPECT_GE(now() - start, kThirtyMinutesMs);
    EXPECT_LT(now() - start, kThirtyMinutesMs + 10000);
    const std::vector<int64_t> polls = timesOf(0x00);
    ASSERT_GE(polls.size(), 2u);
    EXPECT_EQ(polls[1] - polls[0], 5000);
    EXPECT_TRUE(timesOf(0x5B).empty());
}

TEST_F(FixationTest, AFailedCloseAnswersItsStatusAtOnce) {
    m_drive.drive().addFault(Fault::senseOn(0x5B, sense::kInvalidFieldInCdb));
    const int64_t start = now();
    EXPECT_NE(m_device.Fixation(0, 0, 0, 1), 0);
    EXPECT_EQ(timesOf(0x5B).size(), 1u);
    EXPECT_LT(now() - start, 190000);
}

TEST_F(FixationTest, AfterTheCloseTheDriveIsGivenAtLeast190SecondsThenPolledEvery20) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 3));
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), 0);
    const std::vector<int64_t> closes = timesOf(0x5B);
    ASSERT_EQ(closes.size(), 1u);
    const std::vector<int64_t> polls = timesOf(0x00);
    ASSERT_EQ(polls.size(), 5u);
    EXPECT_GE(polls[1] - closes[0], 190000 + 20000);
    EXPECT_EQ(polls[2] - polls[1], 20000);
}

TEST_F(FixationTest, AfterTheCloseADriveThatStaysBusyStopsAfterThirtyMinutes) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 1000000));
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    const std::vector<int64_t> closes = timesOf(0x5B);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_GE(now() - closes[0], kThirtyMinutesMs);
    EXPECT_LT(now() - closes[0], kThirtyMinutesMs + 30000);
}

TEST_F(FixationTest, ACancelStopsTheWaitBeforeAnyCommand) {
    m_device.RequestCancel();
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    EXPECT_TRUE(m_drive.opcodes().empty());
}

// The simulated drive's clock that asks the device to cancel at its nth
// pause.
class CancellingClock : public IDriveClock {
public:
    CancellingClock(simdrive::VirtualClock& clock, ScsiBaseDevice& device, int pause)
        : m_clock(clock), m_device(device), m_pause(pause) {}
    int64_t nowMs() override { return m_clock.nowMs(); }
    void sleepMs(int64_t milliseconds) override {
        m_clock.sleepMs(milliseconds);
        if (++m_pauses == m_pause)
            m_device.RequestCancel();
    }

private:
    simdrive::VirtualClock& m_clock;
    ScsiBaseDevice& m_device;
    int m_pause;
    int m_pauses = 0;
};

TEST_F(FixationTest, ACancelBetweenPollsAfterTheCloseStopsTheWait) {
    m_drive.drive().addFault(Fault::senseOn(0x00, sense::kLongWriteInProgress, 2, 1000000));
    // Pauses: 5 s before the close, the settling time, then three polls.
    CancellingClock clock(m_drive.drive().clock(), m_device, 5);
    SetDriveClock(&clock);
    EXPECT_EQ(m_device.Fixation(0, 0, 0, 1), kNotEnoughTime);
    SetDriveClock(nullptr);
    EXPECT_EQ(timesOf(0x5B).size(), 1u);
    EXPECT_EQ(timesOf(0x00).size(), 4u);
}

}  // namespace
}  // namespace drive_commands::test
