// The request kinds of the ASPI emulation over installed drives: their byte
// layouts, the checks before anything is sent, polling requests on the
// drive's worker and aborting a queued one.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "crv_spti/driveList.h"
#include "crv_spti/exports.h"
#include "simTransports.h"
#include "srbTestSupport.h"

namespace crvspti::test {
namespace {

// Answers every command with a default SgResult, which the emulation reports as done.
SgResult good(const ScriptedCommand&, uint8_t*, uint8_t*) {
    return SgResult{};
}

class AspiEmulationTest : public testing::Test {
protected:
    // Every scripted drive shares one answer and m_log, so m_log holds the commands sent to any
    // adapter in the order they reach a transport.
    void install(ScriptedTransport::Answer answer, uint32_t maxTransfer = 65536, size_t drives = 1) {
        std::vector<DriveEntry> entries;
        for (size_t i = 0; i < drives; ++i)
            entries.push_back(driveEntry(std::make_unique<ScriptedTransport>(answer, &m_log), "SIMDRIVE", "BD-RE SIM",
                                         maxTransfer));
        installDrives(std::move(entries));
    }
    // Removes the installed drives so that the next test starts with an empty list.
    void TearDown() override { resetDrives(); }

    std::vector<ScriptedCommand> m_log;
};

TEST_F(AspiEmulationTest, SupportInfoCountsOneAdapterPerDrive) {
    // Three drives give 0x0103 and an empty list gives 0x0100; the low byte counts the adapters.
    install(good, 65536, 3);
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0103u);
    installDrives({});
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0100u);
}

TEST_F(AspiEmulationTest, HostAdapterInquiryDescribesAnSgAdapter) {
    // With two drives, adapter 1 is the last valid one. A 16384-byte limit is reported as
    // kMinimumTransfer, and adapter 2 is refused.
    install(good, 16384, 2);
    std::array<uint8_t, kHostAdapterInquirySize> srb{};
    srb[kSrbCommand] = kSrbHostAdapterInquiry;
    srb[kSrbAdapter] = 1;
    ASSERT_EQ(SendASPI32Command(srb.data()), kStatusDone);
    EXPECT_EQ(srb[kSrbStatus], kStatusDone);
    EXPECT_EQ(srb[kInquiryAdapterCount], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(srb.data() + kInquiryIdentifier)), "SG");
    EXPECT_EQ(srb[kInquiryMaxTargets], 1);
    EXPECT_EQ(srbGet32(srb.data(), kInquiryMaxTransfer), kMinimumTransfer);

    srb[kSrbAdapter] = 2;
    EXPECT_EQ(SendASPI32Command(srb.data()), kStatusInvalidHostAdapter);
}

TEST_F(AspiEmulationTest, GetDeviceTypeAnswersOnlyTargetZero) {
    install(good);
    std::array<uint8_t, kGetDeviceTypeSize> srb{};
    srb[kSrbCommand] = kSrbGetDeviceType;
    ASSERT_EQ(SendASPI32Command(srb.data()), kStatusDone);
    EXPECT_EQ(srb[kDeviceTypeField], 5);
    srb[kSrbTarget] = 1;
    EXPECT_EQ(SendASPI32Command(srb.data()), kStatusNoDevice);
    EXPECT_EQ(srb[kSrbStatus], kStatusNoDevice);
}

// Describes one execute request that must be refused, together with the status it expects both as
// the return value and in the request's status byte.
struct RefusalRow {
    const char* name;
    uint8_t adapter;
    uint8_t target;
    uint8_t cdbLength;
    uint32_t length;
    bool buffer;
    uint8_t status;
};

class ExecuteRefusalTest : public AspiEmulationTest, public testing::WithParamInterface<RefusalRow> {};

// Each row alters one thing in an otherwise valid request, and the empty m_log shows that the
// refusal comes before any transport is reached.
TEST_P(ExecuteRefusalTest, RefusesBeforeSendingAnything) {
    install(good, 65536);
    const RefusalRow& row = GetParam();
    std::vector<uint8_t> data(70000);
    ExecuteSrb srb = executeSrb({0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kFlagDataIn | kFlagEventNotify,
                                row.buffer ? data.data() : nullptr, row.length, row.adapter);
    srb[kSrbTarget] = row.target;
    srb[kExecCdbLength] = row.cdbLength;
    EXPECT_EQ(SendASPI32Command(srb.data()), row.status);
    EXPECT_EQ(srb[kSrbStatus], row.status);
    EXPECT_TRUE(m_log.empty());
}

// A CDB length of 17 and 65537 bytes, one more than the installed limit of 65536, are refused; the
// 70000-byte buffer makes sure it is only the length that fails.
INSTANTIATE_TEST_SUITE_P(
    Requests, ExecuteRefusalTest,
    testing::Values(RefusalRow{"UnknownAdapter", 1, 0, 10, 2048, true, kStatusInvalidHostAdapter},
                    RefusalRow{"OtherTarget", 0, 1, 10, 2048, true, kStatusNoDevice},
                    RefusalRow{"CdbTooLong", 0, 0, 17, 2048, true, kStatusInvalidSrb},
                    RefusalRow{"NoBuffer", 0, 0, 10, 2048, false, kStatusInvalidSrb},
                    RefusalRow{"BufferTooBig", 0, 0, 10, 65537, true, kStatusBufferTooBig}),
    [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// With kFlagEventNotify the command runs on the calling thread, and its status is final when
// SendASPI32Command returns.
TEST_F(AspiEmulationTest, AWaitingRequestIsDoneWhenTheCallReturns) {
    std::thread::id commandThread;
    install([&](const ScriptedCommand&, uint8_t*, uint8_t*) {
        commandThread = std::this_thread::get_id();
        return SgResult{};
    });
    ExecuteSrb srb = executeSrb(kTestUnitReady, kFlagEventNotify, nullptr, 0);
    EXPECT_EQ(SendASPI32Command(srb.data()), kStatusDone);
    EXPECT_EQ(srb[kSrbStatus], kStatusDone);
    EXPECT_EQ(commandThread, std::this_thread::get_id());
}

// Without kFlagEventNotify the call returns pending. The gate holds the scripted answer back, so
// the pending status can be observed before the worker finishes and writes into the buffer.
TEST_F(AspiEmulationTest, APollingRequestRunsOnTheDrivesWorker) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id commandThread;
    install([&](const ScriptedCommand&, uint8_t* buffer, uint8_t*) {
        released.wait();
        commandThread = std::this_thread::get_id();
        buffer[0] = 0x42;
        return SgResult{};
    });
    uint8_t data[8] = {};
    ExecuteSrb srb = executeSrb({0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kFlagDataIn, data, sizeof data);
    EXPECT_EQ(SendASPI32Command(srb.data()), kStatusPending);
    EXPECT_EQ(srbLoadStatus(srb.data()), kStatusPending);
    release.set_value();
    // Polls the status until the worker has stored the final result.
    while (srbLoadStatus(srb.data()) == kStatusPending)
        std::this_thread::yield();
    EXPECT_EQ(srb[kSrbStatus], kStatusDone);
    EXPECT_EQ(data[0], 0x42);
    EXPECT_NE(commandThread, std::this_thread::get_id());
}

TEST_F(AspiEmulationTest, AbortTakesAQueuedRequestOutAndCannotStopARunningOne) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    install([&](const ScriptedCommand&, uint8_t*, uint8_t*) {
        started.set_value();
        released.wait();
        return SgResult{};
    });
    ExecuteSrb first = executeSrb(kTestUnitReady, 0, nullptr, 0);
    ExecuteSrb second = executeSrb(kTestUnitReady, 0, nullptr, 0);
    SendASPI32Command(first.data());
    // Waits until the first request is running in the transport, so that the second one is surely
    // queued behind it.
    started.get_future().wait();
    SendASPI32Command(second.data());

    std::array<uint8_t, kAbortSize> abort{};
    abort[kSrbCommand] = kSrbAbort;
    // The abort request names its target by storing the address of that request.
    srbPutPointer(abort.data(), kAbortTarget, second.data());
    EXPECT_EQ(SendASPI32Command(abort.data()), kStatusDone);
    EXPECT_EQ(srbLoadStatus(second.data()), kStatusAborted);
    srbPutPointer(abort.data(), kAbortTarget, first.data());
    EXPECT_EQ(SendASPI32Command(abort.data()), kStatusAbortFailed);

    release.set_value();
    while (srbLoadStatus(first.data()) == kStatusPending)
        std::this_thread::yield();
    EXPECT_EQ(first[kSrbStatus], kStatusDone);
    // A single logged command shows that the aborted request never reached the transport.
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(AspiEmulationTest, TimeoutsAreKeptPerDriveInHalfSeconds) {
    install(good);
    // A timeout of 45 reaches the transport as 45000 ms and reads back as 90 half seconds.
    auto set = timeoutSrb(45);
    ASSERT_EQ(SendASPI32Command(set.data()), kStatusDone);
    ExecuteSrb srb = executeSrb(kTestUnitReady, kFlagEventNotify, nullptr, 0);
    SendASPI32Command(srb.data());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].timeoutMs, 45000u);

    std::array<uint8_t, kTimeoutsSize> get{};
    get[kSrbCommand] = kSrbTimeouts;
    ASSERT_EQ(SendASPI32Command(get.data()), kStatusDone);
    EXPECT_EQ(srbGet32(get.data(), kTimeoutHalfSeconds), 90u);
}

TEST_F(AspiEmulationTest, UnknownRequestsAreRefused) {
    install(good);
    std::array<uint8_t, 16> srb{};
    srb[kSrbCommand] = 0x07;
    // An unknown request code 0x07 returns 0x80, and a null request returns kStatusInvalidSrb.
    EXPECT_EQ(SendASPI32Command(srb.data()), 0x80u);
    EXPECT_EQ(SendASPI32Command(nullptr), kStatusInvalidSrb);
}

}  // namespace
}  // namespace crvspti::test
