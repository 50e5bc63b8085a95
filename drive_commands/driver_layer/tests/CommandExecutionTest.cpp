// Command execution through a driver's context: the time-out of one call,
// what a failure and a success with UNIT ATTENTION send to the sink, and the
// waits, which all run on a virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands::test {
namespace {

using crvspti::SgResult;
using crvspti::test::ScriptedCommand;

// Counts how often one opcode appears in the drive's trace of sent commands.
size_t countOf(const std::vector<uint8_t>& opcodes, uint8_t opcode) {
    return static_cast<size_t>(std::count(opcodes.begin(), opcodes.end(), opcode));
}

// A progress callback that keeps the percentages in a vector.
void recordPercent(void* percents, double percent) {
    static_cast<std::vector<double>*>(percents)->push_back(percent);
}

class SimulatedExecutionTest : public testing::Test {
protected:
    // Every test starts with a CD-RW inserted. The trace is cleared after opening, so opcode
    // checks see only the commands the test itself caused.
    SimulatedExecutionTest() {
        m_drive.insert(simdrive::Profile::CdRw);
        m_context = m_drive.open("MMC-DVD-+RW");
        EXPECT_NE(m_context, nullptr);
        m_drive.drive().clearTrace();
    }
    int64_t now() { return DriveClock().nowMs(); }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

// argument is the per-call time-out handed to ExecuteCommand, and driveTakesMs is how long the
// simulated drive delays READ CAPACITY.
struct TimeoutRow {
    int32_t argument;
    int64_t driveTakesMs;
    bool succeeds;
};

class CallTimeoutTest : public SimulatedExecutionTest, public testing::WithParamInterface<TimeoutRow> {};

// READ CAPACITY's own limit is 10 s; the argument replaces it for the one
// call and is put back whatever the outcome.
TEST_P(CallTimeoutTest, TheArgumentHoldsForTheOneCall) {
    const TimeoutRow& row = GetParam();
    SetDriveCommandTimeout(m_context, 0x25, 10);
    m_drive.drive().addFault(simdrive::Fault::delayOn(0x25, row.driveTakesMs));
    const uint8_t cdb[10] = {0x25};
    // GetDriveCommandTimeout and the reader's table must both be back at 10 afterwards, even after
    // a time-out.
    EXPECT_EQ(ExecuteCommand(m_context, 10, cdb, 8, kDataIn, row.argument, false), row.succeeds);
    EXPECT_EQ(GetDriveCommandTimeout(m_context, 0x25), 10);
    EXPECT_EQ(m_context->reader->GetCommandTimeout(0x25), 10);
}

// A 30 s argument covers a 20 s drive but not a 40 s one. With -1 the 10 s limit holds, so 20 s
// fails and 5 s passes. An argument of 0 also fails against a 20 s drive.
INSTANTIATE_TEST_SUITE_P(Arguments, CallTimeoutTest,
                         testing::Values(TimeoutRow{30, 20000, true}, TimeoutRow{30, 40000, false},
                                         TimeoutRow{0, 20000, false}, TimeoutRow{-1, 20000, false},
                                         TimeoutRow{-1, 5000, true}));

// The failing READ CAPACITY sends nothing when reporting is off. With reporting on, the plain
// texts are just the ten CDB bytes in hex, each followed by a space.
TEST_F(SimulatedExecutionTest, AFailureReportsTheCdbOnlyWhenAsked) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x25, simdrive::sense::kUnrecoveredReadError, 1, 2));
    const uint8_t cdb[10] = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0x40};
    EXPECT_FALSE(ExecuteCommand(m_context, 10, cdb, 8, kDataIn, -1, false));
    EXPECT_TRUE(m_drive.sink.reports.empty());
    EXPECT_FALSE(ExecuteCommand(m_context, 10, cdb, 8, kDataIn, -1, true));
    EXPECT_EQ(m_drive.sink.plainTexts(), std::vector<std::string>{"25 00 00 00 00 00 00 00 00 40 \n"});
}

// A ready drive gives true and no report. rfind(text, 0) == 0 is a starts-with check on the last
// formatted error line.
TEST_F(SimulatedExecutionTest, CheckDriveReadySendsTheErrorText) {
    EXPECT_TRUE(CheckDriveReady(m_context));
    EXPECT_TRUE(m_drive.sink.reports.empty());
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x00, simdrive::sense::kNoMediumTrayOpen, 1, 0));
    EXPECT_FALSE(CheckDriveReady(m_context));
    const std::vector<std::string> texts = m_drive.sink.plainTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("SCSI_ERROR from [0:0]: NOT READY - MEDIUM NOT PRESENT - TRAY OPEN(2:3A/02)", 0),
              0u)
        << texts.back();
}

// The drive answers TEST UNIT READY with an operation in progress at a
// quarter, twice, then at a half, twice, then is ready.
TEST_F(SimulatedExecutionTest, WaitImmediateOperationReportsTheProgressOfTheSense) {
    // Progress 0x4000 of 65536 is 25 % and 0x8000 is 50 %. After the four in-progress answers the
    // fifth TEST UNIT READY succeeds, and READ DISC INFORMATION (0x51) follows.
    for (const auto& [first, progress] : {std::pair<uint64_t, uint16_t>{1, 0x4000}, {3, 0x8000}}) {
        simdrive::Fault fault = simdrive::Fault::senseOn(0x00, simdrive::sense::kOperationInProgress, first, 2);
        fault.progress = progress;
        m_drive.drive().addFault(fault);
    }
    std::vector<double> percents;
    const int64_t start = now();
    // sense starts with 9s so the check of its sum shows the call zeroed it on success.
    SenseInfo sense{9, 9, 9, 9};
    EXPECT_EQ(WaitImmediateOperation(m_context, 30 * 60 * 1000, recordPercent, &percents, &sense), 0);
    EXPECT_GE(now() - start, 1000);  // the first second is padded, later rounds are not
    EXPECT_LT(now() - start, 1010);
    EXPECT_EQ(sense.key + sense.asc + sense.ascq + sense.progress, 0);
    EXPECT_EQ(percents, (std::vector<double>{25, 25, 50, 50}));
    EXPECT_EQ(m_drive.opcodes(), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x51}));
    // The context's TEST UNIT READY time-out must agree with the reader's once the wait is over.
    EXPECT_EQ(GetDriveCommandTimeout(m_context, 0x00), m_context->reader->GetCommandTimeout(0x00));
}

// The drive stays becoming ready for the whole wait. It must end just past its 1020 ms limit with
// kMessageNotEnoughTime, cleared sense and the previous TEST UNIT READY time-out.
TEST_F(SimulatedExecutionTest, WaitImmediateOperationStopsAtItsLimit) {
    const int32_t previous = GetDriveCommandTimeout(m_context, 0x00);
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x00, simdrive::sense::kBecomingReady, 1, 0));
    const int64_t start = now();
    SenseInfo sense{9, 9, 9, 9};
    EXPECT_EQ(WaitImmediateOperation(m_context, 1020, nullptr, nullptr, &sense), kMessageNotEnoughTime);
    EXPECT_GT(now() - start, 1020);
    EXPECT_LT(now() - start, 1030);
    EXPECT_EQ(sense.key + sense.asc + sense.ascq + sense.progress, 0);
    EXPECT_EQ(GetDriveCommandTimeout(m_context, 0x00), previous);
    const std::vector<uint8_t> sent = m_drive.opcodes();
    EXPECT_EQ(countOf(sent, 0x03), 0u);  // no REQUEST SENSE without a callback
    EXPECT_GT(countOf(sent, 0x00), 2u);
}

// With a callback and sense that carries no progress, one REQUEST SENSE is sent per reported
// percentage. The first percentage expected is -1/65536 × 100.
TEST_F(SimulatedExecutionTest, WithACallbackTheProgressIsAskedForWhenTheSenseHasNone) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x00, simdrive::sense::kBecomingReady, 1, 0));
    std::vector<double> percents;
    EXPECT_EQ(WaitImmediateOperation(m_context, 1020, recordPercent, &percents, nullptr), kMessageNotEnoughTime);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(countOf(m_drive.opcodes(), 0x03), percents.size());
    EXPECT_DOUBLE_EQ(percents.front(), -1 / 65536.0 * 100.0);
}

// No medium is not worth waiting for. One TEST UNIT READY, kMessageDriveError and sense 2/3A come
// back well inside the 60 s limit.
TEST_F(SimulatedExecutionTest, WaitImmediateOperationGivesUpAtOnceWithoutAMedium) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x00, simdrive::sense::kNoMedium, 1, 0));
    const int64_t start = now();
    SenseInfo sense;
    EXPECT_EQ(WaitImmediateOperation(m_context, 60000, nullptr, nullptr, &sense), kMessageDriveError);
    EXPECT_LT(now() - start, 1000);
    EXPECT_EQ(sense.key, 2);
    EXPECT_EQ(sense.asc, 0x3A);
    EXPECT_EQ(countOf(m_drive.opcodes(), 0x00), 1u);
}

TEST_F(SimulatedExecutionTest, WaitDiscInfoStateStopsAtItsLimit) {
    // A ready drive passes with 5000 ms, but a limit of 0 fails at once.
    EXPECT_TRUE(WaitDiscInfoState(m_context, 5000));
    EXPECT_FALSE(WaitDiscInfoState(m_context, 0));
    m_drive.drive().clearTrace();
    // With READ DISC INFORMATION always becoming ready, the 5000 ms wait makes five tries, and
    // each failure adds one plain text to the sink.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x51, simdrive::sense::kBecomingReady, 1, 0));
    const int64_t start = now();
    EXPECT_FALSE(WaitDiscInfoState(m_context, 5000));
    EXPECT_GE(now() - start, 5000);
    EXPECT_LT(now() - start, 6100);
    EXPECT_EQ(countOf(m_drive.opcodes(), 0x51), 5u);
    EXPECT_EQ(m_drive.sink.plainTexts().size(), 5u);
}

TEST_F(SimulatedExecutionTest, WaitDiscInfoReadableTriesFourTimesOverThreeQuartersOfTheSpread) {
    // A 4000 ms limit ends after about 3000 ms with four READ DISC INFORMATION tries.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x51, simdrive::sense::kBecomingReady, 1, 0));
    const int64_t start = now();
    EXPECT_FALSE(WaitDiscInfoReadable(m_context, 4000));
    EXPECT_GE(now() - start, 3000);
    EXPECT_LT(now() - start, 3100);
    EXPECT_EQ(countOf(m_drive.opcodes(), 0x51), 4u);
}

// A clock that moves only when the layer pauses.
class SteppedClock : public IDriveClock {
public:
    // Time advances only through sleepMs, so waits cost no real time and elapsed times are exact.
    // It starts at 100000 ms so nowSeconds() - 10 stays positive.
    int64_t nowMs() override { return m_now; }
    void sleepMs(int64_t milliseconds) override { m_now += milliseconds; }

private:
    std::atomic<int64_t> m_now{100000};
};

// A scripted drive: TEST UNIT READY and WRITE(10) answer as the test says,
// a write can be held until the test lets it end, everything else is good.
class ScriptedExecutionTest : public testing::Test {
protected:
    // WRITE(10) blocks in the callback until release(), then answers with writeAnswer; TEST UNIT
    // READY answers with readyAnswer. Every other command is answered as good.
    ScriptedExecutionTest()
        : m_drive(answeringInquiry([this](const ScriptedCommand& command, uint8_t*, uint8_t* sense) {
              if (command.cdb[0] == 0x2A) {
                  m_release.wait();
                  return writeAnswer(sense);
              }
              if (command.cdb[0] == 0x00)
                  return readyAnswer(sense);
              return SgResult{};
          })) {
        // The stepped clock is installed before opening, so every wait in the layer runs on it.
        SetDriveClock(&m_clock);
        m_context = m_drive.open("MMCRDEF-DRV");
        EXPECT_NE(m_context, nullptr);
    }
    ~ScriptedExecutionTest() override {
        // The held write is let go before the drive closes, so a callback still waiting on
        // m_release can finish. The global clock is then reset.
        release();
        m_drive.close();
        SetDriveClock(nullptr);
    }
    void release() {
        // exchange makes release() callable more than once; a second set_value on the promise
        // would throw std::future_error.
        if (!m_released.exchange(true))
            m_releasePromise.set_value();
    }
    void sendWrite() {
        const uint8_t write[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
        // The write is made asynchronous, so ExecCommand returns while the scripted write is still
        // held and WaitCommandDone has something to poll.
        m_context->recorder->SetAsyncNext();
        m_context->recorder->ExecCommand(10, write, 2048, kDataOut);
    }
    int64_t nowSeconds() { return m_clock.nowMs() / 1000; }

    // Both answers default to good. A test may replace them before sending, since the callback
    // reads them at call time.
    std::function<SgResult(uint8_t*)> writeAnswer = [](uint8_t*) { return SgResult{}; };
    std::function<SgResult(uint8_t*)> readyAnswer = [](uint8_t*) { return SgResult{}; };
    SteppedClock m_clock;
    std::promise<void> m_releasePromise;
    std::shared_future<void> m_release = m_releasePromise.get_future().share();
    std::atomic<bool> m_released{false};
    // m_drive must stay declared after the promise, future and answers its callback uses, so those
    // exist before it is built.
    OpenedScriptedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

TEST_F(ScriptedExecutionTest, WaitCommandDoneEndsWhenElapsedPassesTheLimit) {
    sendWrite();
    const int64_t before = m_clock.nowMs();
    // The start is put 10 s in the past. Against a 9 s limit the first busy poll already gives 1,
    // and once released the write ends with 2.
    EXPECT_EQ(WaitCommandDone(m_context, nowSeconds() - 10, 9, nullptr, 0), 1);
    EXPECT_EQ(m_clock.nowMs(), before);  // out of time on the first busy poll
    EXPECT_EQ(WaitCommandDone(m_context, nowSeconds() - 10, 10, nullptr, 0), 1);
    EXPECT_GE(m_clock.nowMs() - before, 500);  // 10 s is not more than 10: it kept polling
    EXPECT_LE(m_clock.nowMs() - before, 1000);
    release();
    EXPECT_EQ(WaitCommandDone(m_context, nowSeconds(), 60, nullptr, 0), 2);
}

TEST_F(ScriptedExecutionTest, WaitCommandDoneIgnoresOnlyTheListedConditions) {
    // Every write ends with check condition 3/0C/09, and release() comes first so the writes are
    // not held.
    writeAnswer = [](uint8_t* sense) { return crvspti::test::checkCondition(sense, 0x03, 0x0C, 0x09); };
    release();
    const SenseCondition listed[] = {{3, 0x0C, 0x00, 0}, {3, 0x0C, 0x09, 77}};
    sendWrite();
    // With both listed conditions the 3/0C/09 entry matches, giving 0 and no report. With only the
    // first, ascq 00 does not match 09, so the result is 1 with one error text.
    EXPECT_EQ(WaitCommandDone(m_context, nowSeconds(), 60, listed, 2), 0);
    EXPECT_TRUE(m_drive.sink.reports.empty());
    sendWrite();
    EXPECT_EQ(WaitCommandDone(m_context, nowSeconds(), 60, listed, 1), 1);
    const std::vector<std::string> texts = m_drive.sink.plainTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("SCSI_ERROR from [0:0]: MEDIUM ERROR - WRITE ERROR - LOSS OF STREAMING(3:0C/09)", 0),
              0u)
        << texts[0];
}

TEST_F(ScriptedExecutionTest, AnOsErrorFollowsTheCdbDump) {
    // The transport error EIO is reported after the CDB dump as its errno number.
    readyAnswer = [](uint8_t*) {
        SgResult result;
        result.error = EIO;
        return result;
    };
    const uint8_t cdb[6] = {};
    EXPECT_FALSE(ExecuteCommand(m_context, 6, cdb, 0, kNoData, -1, true));
    EXPECT_EQ(m_drive.sink.plainTexts(), (std::vector<std::string>{"00 00 00 00 00 00 \n", "OSError:5.\n"}));
}

TEST_F(ScriptedExecutionTest, ASuccessWithUnitAttentionSendsTwoPlainMessages) {
    // Status and driver say success while UNIT ATTENTION 6/28/00 sense is present. The command
    // still succeeds, and only with reporting on are the dump and the sense text sent.
    readyAnswer = [](uint8_t* sense) {
        SgResult result = crvspti::test::checkCondition(sense, 0x06, 0x28, 0x00);
        result.status = 0;
        result.driver = 0;
        return result;
    };
    const uint8_t cdb[6] = {};
    EXPECT_TRUE(ExecuteCommand(m_context, 6, cdb, 0, kNoData, -1, false));
    EXPECT_TRUE(m_drive.sink.reports.empty());
    EXPECT_TRUE(ExecuteCommand(m_context, 6, cdb, 0, kNoData, -1, true));
    const std::vector<std::string> texts = m_drive.sink.plainTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "00 00 00 00 00 00 \n");
    EXPECT_EQ(texts[1].rfind("SCSI_ERROR from [0:0]: UNIT ATTENTION - NOT READY TO READY CHANGE", 0), 0u) << texts[1];
}

}  // namespace
}  // namespace drive_commands::test
