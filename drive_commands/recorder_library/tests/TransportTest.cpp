// The transport of the device classes over crv_spti: adapters and their
// manager, the executor's checks before anything is sent, the texts of each
// outcome, retries on the virtual clock, polling and one command in flight.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/AspiCmd.h"
#include "drive_commands/recorder_library/HostAdapterList.h"
#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands::test {
namespace {

using crvspti::SgResult;
using crvspti::test::ScriptedCommand;

// The scripted answer for every command, a default SgResult, which these tests treat as success.
SgResult good(const ScriptedCommand&, uint8_t*, uint8_t*) {
    return SgResult{};
}

// With no drives installed, Init(false) fails, sets the error text and leaves the adapter list
// empty. resetDrives runs at the end, after the drive set was replaced.
TEST(HostAdaptersTest, WithoutDrivesTheManagerSaysSo) {
    LibraryFilesFixture files;
    crvspti::installDrives({});
    ScsiManager& manager = GetScsiManager();
    EXPECT_FALSE(manager.Init(false));
    EXPECT_EQ(manager.GetErrorText(), "No Host Adapter found");
    EXPECT_EQ(GetHostAdapterList().GetCount(), 0);
    crvspti::resetDrives();
}

// The single scripted drive shows up as adapter 0 with one target, a transfer size of 32000 bytes
// and the name SG. Asking for adapter 1 fails.
TEST(HostAdaptersTest, AnSgAdapterHasOneTargetAndAtLeast32000Bytes) {
    ScriptedDriveFixture drive(good, "SCRIPTED", "DRIVE", 16384);
    uint16_t targets = 0;
    uint32_t transfer = 0;
    char name[17];
    ASSERT_TRUE(GetHostAdapterList().GetAdapterInfo(0, &targets, &transfer, name));
    EXPECT_EQ(targets, 1);
    EXPECT_EQ(transfer, 32000u);
    EXPECT_STREQ(name, "SG");
    EXPECT_FALSE(GetHostAdapterList().GetAdapterInfo(1, &targets, &transfer, name));
}

// Attaches the device to adapter 0, target 0, during construction, then clears the log so that
// each test sees only its own commands. m_drive is declared before m_device, so the drive exists
// before the device and outlives it.
class ExecutorTest : public testing::Test {
protected:
    explicit ExecutorTest(crvspti::test::ScriptedTransport::Answer answer = good) : m_drive(std::move(answer)) {
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.log().clear();
    }

    ScriptedDriveFixture m_drive;
    ScsiDevice m_device{GetScsiManager()};
};

// Wraps the answer so that the inquiry sent while attaching gets inquiry data.
class AttachedExecutorTest : public ExecutorTest {
protected:
    AttachedExecutorTest() : ExecutorTest(answeringInquiry(good)) {}
};

// The name joins the inquiry's vendor and product texts. The low five bits of inquiry byte 0 hold
// the peripheral device type, which must be 5 here.
TEST_F(AttachedExecutorTest, AttachingIdentifiesTheDrive) {
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    EXPECT_STREQ(device.GetName(), "SCRIPTEDDRIVE");
    EXPECT_EQ(device.GetDriverNumber(), 999);
    EXPECT_EQ(device.GetInquiryData()[0] & 0x1F, 5);
}

// An 8-byte CDB is rejected with -1 and an error text. The empty log shows that nothing reached
// the transport.
TEST_F(AttachedExecutorTest, AnEightByteCdbIsRefusedAndNothingIsSent) {
    const uint8_t cdb[8] = {0x28};
    EXPECT_EQ(m_device.ExecCommand(8, cdb, 0, kNoData), -1);
    EXPECT_STREQ(m_device.GetErrorText(), "Wrong SCSI-Command");
    EXPECT_TRUE(m_drive.log().empty());
}

// A length one byte over kDataBufferSize is refused with status -1, and the text names both 310001
// and 310000. After SetDataBuffer, the limit follows the new 4096-byte buffer: 4097 bytes is
// refused and 4096 is sent.
TEST_F(AttachedExecutorTest, ATransferLongerThanTheDataBufferIsRefusedBeforeItIsSent) {
    const uint8_t cdb[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 152, 0};
    EXPECT_EQ(m_device.ExecCommand(10, cdb, kDataBufferSize + 1, kDataIn), -1);
    EXPECT_EQ(m_device.GetStatus(), -1);
    EXPECT_NE(std::string(m_device.GetErrorText()).find("310001"), std::string::npos) << m_device.GetErrorText();
    EXPECT_NE(std::string(m_device.GetErrorText()).find("310000"), std::string::npos) << m_device.GetErrorText();
    EXPECT_TRUE(m_drive.log().empty());

    uint8_t small[4096];
    m_device.SetDataBuffer(small, sizeof small);
    EXPECT_EQ(m_device.ExecCommand(10, cdb, 4097, kDataIn), -1);
    EXPECT_NE(std::string(m_device.GetErrorText()).find("4096"), std::string::npos) << m_device.GetErrorText();
    EXPECT_EQ(m_device.ExecCommand(10, cdb, 4096, kDataIn), 0);
    EXPECT_EQ(m_drive.log().size(), 1u);
}

// The per-opcode limit is given in seconds, so 75 reaches the transport as 75000 ms, and kDataOut
// maps to ToDevice.
TEST_F(AttachedExecutorTest, TheOpcodesTimeOutIsTheCommandsLimit) {
    m_device.SetCommandTimeout(0x2A, 75);
    const uint8_t cdb[10] = {0x2A};
    m_device.ExecCommand(10, cdb, 2048, kDataOut);
    ASSERT_EQ(m_drive.log().size(), 1u);
    EXPECT_EQ(m_drive.log()[0].timeoutMs, 75000u);
    EXPECT_EQ(m_drive.log()[0].direction, crvspti::Direction::ToDevice);
}

// Either a fixed transport result, or, when checkCondition is set, a check condition with built
// sense. Also holds the text that the channel must leave.
struct OutcomeRow {
    const char* name;
    SgResult result;
    bool checkCondition;
    const char* channelText;
};

class OutcomeTextTest : public testing::TestWithParam<OutcomeRow> {};

// The lambda captures the row by reference, and the row lives in the test parameter for the whole
// test.
TEST_P(OutcomeTextTest, EachOutcomeLeavesThePartsText) {
    const OutcomeRow& row = GetParam();
    ScriptedDriveFixture drive(answeringInquiry([&row](const ScriptedCommand&, uint8_t*, uint8_t* sense) {
        return row.checkCondition ? crvspti::test::checkCondition(sense, 0x03, 0x11, 0x00) : row.result;
    }));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    const uint8_t cdb[10] = {0x28};
    EXPECT_EQ(device.ExecCommand(10, cdb, 2048, kDataIn), -1);
    EXPECT_STREQ(device.GetAspiCmd()->GetErrorText(), row.channelText);
}

// Builds a transport result from the host status, the driver status and an OS error number.
SgResult outcome(uint16_t host, uint16_t driver, int error) {
    SgResult result;
    result.host = host;
    result.driver = driver;
    result.error = error;
    return result;
}

// A check condition and a host error both give the plain Error text. An abort and a timeout have
// their own texts. An ioctl errno is printed as a number, with ENODEV as 19 on Linux. The last
// lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTextTest,
    testing::Values(OutcomeRow{"CheckCondition", {}, true, "SCSI I/O: Error\n"},
                    OutcomeRow{"HostError", outcome(crvspti::kHostError, 0, 0), false, "SCSI I/O: Error\n"},
                    OutcomeRow{"Aborted", outcome(crvspti::kHostAbort, 0, 0), false, "SCSI I/O: Aborted Command\n"},
                    OutcomeRow{"TimeOut", outcome(crvspti::kHostTimeOut, 0, 0), false, "SCSI I/O: Timeout\n"},
                    OutcomeRow{"IoctlErrno", outcome(0, 0, ENODEV), false, "OS Error:(19)\n"}),
    [](const testing::TestParamInfo<OutcomeRow>& info) { return std::string(info.param.name); });

// The sense key 3 becomes Medium Error!, and the support info lists opcode 28, ASC 11 and ASCQ 05.
// The fixed-format sense reports a length of 18.
TEST(ExecutorTextTest, AFailureNamesTheSenseKeyTheOsErrorAndTheCodes) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t* sense) {
        return crvspti::test::checkCondition(sense, 0x03, 0x11, 0x05);
    }));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    const uint8_t cdb[10] = {0x28};
    device.ExecCommand(10, cdb, 2048, kDataIn);
    EXPECT_STREQ(device.GetErrorText(), "Medium Error! (OSERR:0) (support info: 28, 11, 05 )");
    EXPECT_EQ(device.GetSenseLength(), 18);
}

// In descriptor sense (response code 0x72), the key sits in byte 1, the ASC in byte 2 and the ASCQ
// in byte 3. Key 5 therefore becomes Illegal Request! with support info 28, 24, 00.
TEST(ExecutorTextTest, DescriptorSenseIsNamedByItsOwnFields) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t* sense) {
        SgResult result = crvspti::test::checkCondition(sense, 0, 0, 0);
        const uint8_t descriptor[8] = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0};
        std::memset(sense, 0, 32);
        std::memcpy(sense, descriptor, sizeof descriptor);
        result.senseLength = 8;
        return result;
    }));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    const uint8_t cdb[10] = {0x28};
    device.ExecCommand(10, cdb, 2048, kDataIn);
    EXPECT_STREQ(device.GetErrorText(), "Illegal Request! (OSERR:0) (support info: 28, 24, 00 )");
}

// READ CAPACITY through ExecCommandRetry on a simulated CD-R whose first
// answers the fault script gives.
class ExecutorRetryTest : public testing::Test {
protected:
    // Inserts a CD-R, adds a fault for READ CAPACITY (0x25) and attaches the device. It then
    // clears the trace so that opcodes() lists only the retried command, and returns the result of
    // ExecCommandRetry.
    int16_t readCapacity(const simdrive::SenseCode& sense, uint64_t answers) {
        m_drive.insert(simdrive::Profile::CdR);
        m_drive.drive().addFault(simdrive::Fault::senseOn(0x25, sense, 1, answers));
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
        const uint8_t cdb[10] = {0x25};
        return m_device.ExecCommandRetry(10, cdb, 8, kDataIn);
    }

    SimulatedDriveFixture m_drive;
    ScsiDevice m_device{GetScsiManager()};
};

// Three answers reporting that the drive is becoming ready, then success: four READ CAPACITY
// commands are sent and the result is 0.
TEST_F(ExecutorRetryTest, RetriesADriveBecomingReadyUntilItAnswers) {
    EXPECT_EQ(readCapacity(simdrive::sense::kBecomingReady, 3), 0);
    EXPECT_EQ(m_drive.opcodes(), (std::vector<uint8_t>{0x25, 0x25, 0x25, 0x25}));
}

// An unrecovered read error ends the retries after the first attempt with -1.
TEST_F(ExecutorRetryTest, AMediumErrorReturnsAtOnce) {
    EXPECT_EQ(readCapacity(simdrive::sense::kUnrecoveredReadError, 0), -1);
    EXPECT_EQ(m_drive.opcodes().size(), 1u);
}

// With a one-second limit for the opcode, the retry loop gives up with -1 only after at least 1000
// ms have passed on DriveClock.
TEST_F(ExecutorRetryTest, ADriveThatNeverBecomesReadyStopsAtTheOpcodesTimeOut) {
    m_device.SetCommandTimeout(0x25, 1);
    const int64_t start = DriveClock().nowMs();
    EXPECT_EQ(readCapacity(simdrive::sense::kBecomingReady, 0), -1);
    EXPECT_GE(DriveClock().nowMs() - start, 1000);
}

// The answer counts the commands running at once and records the highest count. A WRITE(10) (0x2A)
// blocks until release() is called, and SYNCHRONIZE CACHE (0x35) fails with an illegal-request
// sense. The promise and future are declared before m_drive, whose answer uses them.
class PollingTest : public testing::Test {
protected:
    PollingTest()
        : m_drive(answeringInquiry([this](const ScriptedCommand& command, uint8_t*, uint8_t* sense) {
              const int running = ++m_inFlight;
              m_mostInFlight = std::max(m_mostInFlight.load(), running);
              if (command.cdb[0] == 0x2A)
                  m_release.wait();
              --m_inFlight;
              if (command.cdb[0] == 0x35)
                  return crvspti::test::checkCondition(sense, 0x05, 0x24, 0x00);
              return SgResult{};
          })) {
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
    }
    // Releases any blocked write before the members are destroyed, so that the answer can return.
    ~PollingTest() override { release(); }
    void release() {
        // set_value may run only once on a promise, so the flag keeps the destructor from calling
        // it a second time.
        if (!m_released) {
            m_released = true;
            m_releasePromise.set_value();
        }
    }

    std::promise<void> m_releasePromise;
    std::shared_future<void> m_release = m_releasePromise.get_future().share();
    bool m_released = false;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_mostInFlight{0};
    ScriptedDriveFixture m_drive;
    ScsiDevice m_device{GetScsiManager()};
};

// SetAsyncNext makes the next ExecCommand return 0 at once. While the write is blocked,
// PollCommand gives 1 and the status stays 0. After release, polling goes on until the result is
// 0.
TEST_F(PollingTest, ACommandStillRunningPollsAsOneAndLeavesTheStatusZero) {
    const uint8_t write[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    m_device.SetAsyncNext();
    EXPECT_EQ(m_device.ExecCommand(10, write, 2048, kDataOut), 0);
    EXPECT_EQ(m_device.PollCommand(), 1);
    EXPECT_EQ(m_device.GetStatus(), 0);
    release();
    int32_t state = 1;
    while ((state = m_device.PollCommand()) == 1)
        std::this_thread::yield();
    EXPECT_EQ(state, 0);
}

// The write stays blocked until the helper thread releases it 20 ms later. Each following
// ExecCommand waits for the pending command first, so the highest in-flight count stays at 1.
TEST_F(PollingTest, ANewCommandWaitsForThePendingOneSoOnlyOneIsInFlight) {
    const uint8_t write[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    m_device.SetAsyncNext();
    m_device.ExecCommand(10, write, 2048, kDataOut);
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release();
    });
    const uint8_t testUnitReady[6] = {};
    m_device.SetAsyncNext();
    EXPECT_EQ(m_device.ExecCommand(6, testUnitReady, 0, kNoData), 0);
    EXPECT_EQ(m_device.ExecCommand(6, testUnitReady, 0, kNoData), 0);
    releaser.join();
    EXPECT_EQ(m_mostInFlight, 1);
    EXPECT_EQ(m_drive.log().size(), 4u);
}

// The catalogue section [05] supplies the DEFAULT text for sense key 5. The polled failure returns
// -1, and the text joins the channel text, the key name, the catalogue line and the support info
// for opcode 35.
TEST_F(PollingTest, AFailedPolledCommandExplainsItsSenseKeyFromTheCatalogue) {
    m_drive.writeCatalogue("[05]\nDEFAULT=The drive refused the command.\n");
    const uint8_t synchronize[10] = {0x35};
    m_device.SetAsyncNext();
    m_device.ExecCommand(10, synchronize, 0, kNoData);
    int32_t state = 1;
    while ((state = m_device.PollCommand()) == 1)
        std::this_thread::yield();
    EXPECT_EQ(state, -1);
    EXPECT_EQ(std::string(m_device.GetErrorText()),
              "SCSI I/O: Error\n\nIllegal Request!\nThe drive refused the command.\n(Support Info: 35, 24, 00 )");
}

}  // namespace
}  // namespace drive_commands::test
