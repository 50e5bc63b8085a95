// The shared blanking routines: the BLANK command blocks on the simulated
// drive, and on a scripted drive with a virtual clock the outcomes of a
// polled blanking (sense without code, a lost command, a drive that never
// finishes, a cancel request between polls).

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"
#include "drive_commands/recorder_models/sharedBlanking.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;
using crvspti::SgResult;
using crvspti::test::ScriptedCommand;
namespace sense = simdrive::sense;

using Routine = bool (*)(ScsiDevice&);

constexpr int64_t kHundredMinutesMs = 100 * 60 * 1000;

Bytes blankCdb(uint8_t type, uint8_t track = 0) {
    Bytes cdb(12, 0);
    cdb[0] = 0xA1;
    cdb[1] = type;
    cdb[5] = track;
    return cdb;
}

// A recorder whose polls answer "busy" the given number of times (-1: for
// ever) before the drive's answer, and which asks itself to cancel at the
// given poll. The drive runs the command on its worker thread, so a poll
// waits in real time for the drive's answer: virtual time then passes only
// in the routine's own pauses.
class PolledDevice : public Dev_ATAPIRecorder {
public:
    using Dev_ATAPIRecorder::Dev_ATAPIRecorder;
    int32_t PollCommand() override {
        ++polls;
        if (polls == cancelAtPoll)
            RequestCancel();
        if (busyPolls < 0 || polls <= busyPolls)
            return 1;
        int32_t state = Dev_ATAPIRecorder::PollCommand();
        for (; state == 1; state = Dev_ATAPIRecorder::PollCommand())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return state;
    }
    int busyPolls = 0;
    int cancelAtPoll = 0;
    int polls = 0;
};

class SimulatedBlankingTest : public testing::Test {
protected:
    void insert(simdrive::Profile profile) {
        m_drive.insert(profile);
        ASSERT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    std::vector<Bytes> blanks() {
        std::vector<Bytes> sent;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == 0xA1)
                sent.emplace_back(entry.cdb.begin(), entry.cdb.begin() + entry.cdbLength);
        return sent;
    }
    int64_t now() { return m_drive.drive().clock().nowMs(); }

    SimulatedDriveFixture m_drive;
    PolledDevice m_device{GetScsiManager()};
};

TEST_F(SimulatedBlankingTest, TheWholeDiscOfACdRwIsBlankedWithTypeZero) {
    insert(simdrive::Profile::CdRw);
    EXPECT_TRUE(BlankWholeDisc(m_device));
    EXPECT_EQ(m_device.GetStatus(), 0);
    EXPECT_EQ(m_device.polls, 1);
    EXPECT_EQ(blanks(), std::vector<Bytes>{blankCdb(0x00)});
    EXPECT_EQ(m_device.GetFreeBlocks(), 359849);
}

// A refusal reported with an additional sense code is a failure, also for
// the whole-disc routine.
TEST_F(SimulatedBlankingTest, ACdRIsRefusedAtTheFirstPoll) {
    insert(simdrive::Profile::CdR);
    EXPECT_FALSE(BlankWholeDisc(m_device));
    EXPECT_EQ(m_device.GetStatus(), -1);
    EXPECT_NE(std::string(m_device.GetErrorText()).find("30, 05"), std::string::npos) << m_device.GetErrorText();
    EXPECT_EQ(blanks(), std::vector<Bytes>{blankCdb(0x00)});
    EXPECT_EQ(m_device.polls, 1);
}

TEST_F(SimulatedBlankingTest, TheLastSessionOfADiscWithoutSessionsCannotBeBlanked) {
    insert(simdrive::Profile::CdRw);
    EXPECT_FALSE(BlankLastSession(m_device));
    EXPECT_EQ(blanks(), std::vector<Bytes>{blankCdb(0x06)});
}

TEST_F(SimulatedBlankingTest, ATrackBlankTheDriveRefusesFailsWithoutAnyWait) {
    insert(simdrive::Profile::CdRw);
    const int64_t start = now();
    EXPECT_FALSE(BlankFirstTrack(m_device));
    EXPECT_EQ(blanks(), std::vector<Bytes>{blankCdb(0x02, 1)});
    EXPECT_EQ(now() - start, 0);
}

// The layer's clock for a scripted drive: pauses pass at once.
class CountingClock : public IDriveClock {
public:
    int64_t nowMs() override { return m_now; }
    void sleepMs(int64_t milliseconds) override { m_now += milliseconds; }

private:
    int64_t m_now = 0;
};

// How the scripted drive answers BLANK.
struct BlankAnswer {
    bool fails;
    bool withSense;
    uint8_t key, asc, ascq;
};

constexpr BlankAnswer kAccepted{false, false, 0, 0, 0};
constexpr BlankAnswer kMediumErrorWithoutCode{true, true, 3, 0x00, 0x00};
constexpr BlankAnswer kIncompatibleMedium{true, true, 5, 0x30, 0x00};
constexpr BlankAnswer kLostWithoutSense{true, false, 0, 0, 0};

struct PolledCase {
    const char* name;
    Routine routine;
    uint8_t type;
    BlankAnswer answer;
    int busyPolls;
    int cancelAtPoll;
    bool result;
    int16_t status;
    // Virtual time the routine took.
    int64_t elapsedMs;
};

const PolledCase kPolledCases[] = {
    {"WholeDiscDone", BlankWholeDisc, 0x00, kAccepted, 2, 0, true, 0, 3 * kBlankPollIntervalMs},
    {"SessionDone", BlankLastSession, 0x06, kAccepted, 0, 0, true, 0, kBlankPollIntervalMs},
    {"WholeDiscFailureWithoutCodeIsSuccess", BlankWholeDisc, 0x00, kMediumErrorWithoutCode, 0, 0, true, 0,
     kBlankPollIntervalMs},
    {"SessionFailureWithoutCodeIsFailure", BlankLastSession, 0x06, kMediumErrorWithoutCode, 0, 0, false, -1,
     kBlankPollIntervalMs},
    {"WholeDiscRefused", BlankWholeDisc, 0x00, kIncompatibleMedium, 1, 0, false, -1, 2 * kBlankPollIntervalMs},
    {"WholeDiscLostWithoutSense", BlankWholeDisc, 0x00, kLostWithoutSense, 0, 0, false, -1, kBlankPollIntervalMs},
    {"WholeDiscNeverEnds", BlankWholeDisc, 0x00, kAccepted, -1, 0, false, kNotEnoughTime, kHundredMinutesMs},
    {"SessionNeverEnds", BlankLastSession, 0x06, kAccepted, -1, 0, false, kNotEnoughTime, kHundredMinutesMs},
    {"WholeDiscCancelled", BlankWholeDisc, 0x00, kAccepted, -1, 3, false, kNotEnoughTime, 3 * kBlankPollIntervalMs},
    {"SessionCancelled", BlankLastSession, 0x06, kAccepted, -1, 1, false, kNotEnoughTime, kBlankPollIntervalMs},
};

void PrintTo(const PolledCase& row, std::ostream* out) {
    *out << row.name;
}

class PolledBlankingTest : public testing::TestWithParam<PolledCase> {};

TEST_P(PolledBlankingTest, AnswersWithinItsLimit) {
    const PolledCase& row = GetParam();
    const BlankAnswer answer = row.answer;
    ScriptedDriveFixture drive(answeringInquiry([answer](const ScriptedCommand& command, uint8_t*, uint8_t* senseOut) {
        SgResult result;
        if (command.cdb[0] != 0xA1 || !answer.fails)
            return result;
        if (!answer.withSense) {
            result.host = crvspti::kHostError;
            return result;
        }
        result.status = crvspti::kScsiCheckCondition;
        std::memset(senseOut, 0, 18);
        senseOut[0] = 0x70;
        senseOut[2] = answer.key;
        senseOut[7] = 10;
        senseOut[12] = answer.asc;
        senseOut[13] = answer.ascq;
        result.senseLength = 18;
        return result;
    }));
    CountingClock clock;
    SetDriveClock(&clock);
    {
        PolledDevice device(GetScsiManager());
        ASSERT_TRUE(device.AttachDevice(0, 0));
        drive.log().clear();
        device.busyPolls = row.busyPolls;
        device.cancelAtPoll = row.cancelAtPoll;
        const bool result = row.routine(device);
        SetDriveClock(nullptr);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(device.GetStatus(), row.status);
        EXPECT_EQ(clock.nowMs(), row.elapsedMs);
        EXPECT_EQ(device.polls, static_cast<int>(row.elapsedMs / kBlankPollIntervalMs));
        if (row.status == kNotEnoughTime) {
            EXPECT_STREQ(device.GetErrorText(), "There was not enough time to complete the function.");
        }
    }
    // The device waits for a command still running when it goes.
    ASSERT_EQ(drive.log().size(), 1u);
    EXPECT_EQ(drive.log()[0].cdb, blankCdb(row.type));
}

INSTANTIATE_TEST_SUITE_P(Rows, PolledBlankingTest, testing::ValuesIn(kPolledCases),
                         [](const testing::TestParamInfo<PolledCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
