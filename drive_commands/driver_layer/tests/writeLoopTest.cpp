// The timed write loop, its retry lists and BLANK on simulated CD media:
// blocks written through the loop come back byte for byte, listed
// conditions are waited out on the virtual clock, and a refused or lost
// command never counts as done.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "driverTestSupport.h"
#include "pacedDriveClock.h"
#include "userDataFile.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCdWriting.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/writeLoop.h"
#include "simdrive/Medium.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
using simdrive::FaultAction;
using simdrive::Profile;

// Disc type numbers passed along with the profile when a medium is inserted and opened.
constexpr int32_t kCdRType = 1;
constexpr int32_t kCdRwType = 2;

std::vector<uint8_t> patternBlocks(int32_t first, int32_t count) {
    std::vector<uint8_t> data(static_cast<size_t>(count) * 2048);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i / 2048 + static_cast<size_t>(first)) * 7 + i % 251);
    return data;
}

bool anyTextStartsWith(const std::vector<std::string>& texts, const std::string& start) {
    for (const std::string& text : texts)
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

class WriteLoopTest : public testing::Test {
protected:
    // The paced clock is the drive clock for the whole fixture. The destructor closes the drive
    // before removing the clock, so the close still runs on it.
    WriteLoopTest() { SetDriveClock(&m_clock); }
    ~WriteLoopTest() override {
        m_drive.close();
        SetDriveClock(nullptr);
    }
    MediumContext* insert(Profile profile, int32_t discType, const char* driver = "MMC-DVD-+RW") {
        return m_drive.insertAndOpen(profile, discType, driver);
    }
    DriveContext* context() { return m_drive.context(); }
    void stage(const std::vector<uint8_t>& data) {
        // The write helpers take their data from the context's transfer buffer, so the data must
        // be copied there first and must fit in it.
        ASSERT_LE(data.size(), context()->GetTransferBufferSize());
        std::memcpy(context()->GetTransferBuffer(), data.data(), data.size());
    }
    bool write(MediumContext* medium, int32_t address, const std::vector<uint8_t>& data) {
        stage(data);
        // The block count is the byte count divided by 2048, with 2048 bytes per block.
        return MmcWriteBlocks(medium, address, static_cast<int32_t>(data.size() / 2048), 2048, 0);
    }
    std::vector<uint8_t> userData(int64_t lba, size_t blocks) {
        const std::string data =
            readUserData(m_drive.root("medium") + "/" + simdrive::Medium::kUserDataFile, lba, blocks * 2048);
        return {data.begin(), data.end()};
    }
    const simdrive::TraceEntry* lastCommand(uint8_t opcode) {
        // The trace is copied into a member, so the returned pointer stays valid until the next
        // call. The search runs newest first.
        m_trace = m_drive.drive().trace();
        for (auto entry = m_trace.rbegin(); entry != m_trace.rend(); ++entry)
            if (entry->cdb[0] == opcode)
                return &*entry;
        return nullptr;
    }

    // Track at once with buffer-underrun protection, as the engine asks for.
    void prepare(MediumContext* medium) {
        m_clock.paced = true;
        ASSERT_TRUE(PrepareCdMedium(medium, nullptr, nullptr));
        Reply page;
        ASSERT_TRUE(GetWriteParametersPage(context(), page));
        page[2] |= 0x40;
        // The changed page only takes effect once it is written back to the drive.
        ASSERT_TRUE(PutWriteParametersPage(context(), page));
    }

    OpenedDriveFixture m_drive;
    // Declared after m_drive, so the drive exists before its clock is used here.
    PacedClock m_clock{m_drive.drive().clock()};
    std::vector<simdrive::TraceEntry> m_trace;
};

TEST_F(WriteLoopTest, ACdRWrittenTrackAtOnceReadsBackByteForByte) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    const std::vector<uint8_t> data = patternBlocks(0, 48);
    ASSERT_TRUE(write(medium, 0, {data.begin(), data.begin() + 32 * 2048}));
    const simdrive::TraceEntry* sent = lastCommand(0x2A);
    ASSERT_NE(sent, nullptr);
    // Byte 5 is the low byte of the LBA and byte 8 the low byte of the block count: 0 and 32 here,
    // then 32 and 16 for the second write.
    EXPECT_EQ(sent->cdb[5], 0);
    EXPECT_EQ(sent->cdb[8], 32);
    ASSERT_TRUE(write(medium, 32, {data.begin() + 32 * 2048, data.end()}));
    sent = lastCommand(0x2A);
    EXPECT_EQ(sent->cdb[5], 32);
    EXPECT_EQ(sent->cdb[8], 16);
    ASSERT_TRUE(MMCCloseTrackSession(context(), 1, 1, 0));
    ASSERT_TRUE(CloseCdSession(medium, nullptr, nullptr, nullptr));
    EXPECT_EQ(userData(0, 48), data);
    // Two writes, each needing one try, and no "Write " failure message.
    EXPECT_EQ(context()->writeCount, 2);
    EXPECT_EQ(context()->tryCount, 2);
    EXPECT_FALSE(anyTextStartsWith(m_drive.sink.plainTexts(), "Write "));
}

TEST_F(WriteLoopTest, TheMmcWriterTableWritesACdRThroughItsSlots) {
    MediumContext* medium = insert(Profile::CdR, kCdRType, "MMCWDEF-DRV");
    ASSERT_NE(medium, nullptr);
    const MediumOperationTable& table = *medium->table;
    ASSERT_NE(table.WriteBlocks, nullptr);
    prepare(medium);
    const std::vector<uint8_t> data = patternBlocks(5, 16);
    stage(data);
    ASSERT_TRUE(table.WriteBlocks(medium, 0, 16, 2048, 0));
    ASSERT_TRUE(MMCCloseTrackSession(context(), 1, 1, 0));
    ASSERT_TRUE(table.CloseSession(medium, nullptr, nullptr, nullptr));
    EXPECT_EQ(userData(0, 16), data);
    const simdrive::TraceEntry* close = lastCommand(0x5B);
    ASSERT_NE(close, nullptr);
    // The last CLOSE TRACK/SESSION, sent by the table's CloseSession, carries 2 in the low three
    // bits of byte 2.
    EXPECT_EQ(close->cdb[2] & 0x07, 2);
}

// One command carries at most 64 kB here, so the pre-gap is shorter than the
// 150 blocks of a session.
TEST_F(WriteLoopTest, ThePreGapOfAnOpenedSessionIsDroppedBeforeTheFirstWrite) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    context()->skipBlocks = 100;
    const std::vector<uint8_t> data = patternBlocks(0, 130);
    // Writing 130 blocks at -100 with 100 to skip drops the first 100 blocks. The remaining 30 go
    // out at LBA 0, and skipBlocks falls to 0.
    ASSERT_TRUE(write(medium, -100, data));
    EXPECT_EQ(context()->skipBlocks, 0);
    const simdrive::TraceEntry* sent = lastCommand(0x2A);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->cdb[5], 0);
    EXPECT_EQ(sent->cdb[8], 30);
    EXPECT_EQ(userData(0, 30), std::vector<uint8_t>(data.begin() + 100 * 2048, data.end()));
    const std::vector<uint8_t> more = patternBlocks(30, 32);
    // Once the skip is used up, the next write goes out at its own address unchanged.
    ASSERT_TRUE(write(medium, 30, more));
    EXPECT_EQ(lastCommand(0x2A)->cdb[5], 30);
    EXPECT_EQ(lastCommand(0x2A)->cdb[8], 32);
    EXPECT_EQ(userData(30, 32), more);
}

TEST_F(WriteLoopTest, AllOfTheBlocksInThePreGapAreDroppedWithoutACommand) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    context()->skipBlocks = 150;
    m_drive.drive().clearTrace();
    // All 100 blocks fall inside the 150 to skip, so no WRITE(10) is sent and 50 remain for later
    // writes.
    ASSERT_TRUE(write(medium, -150, patternBlocks(0, 100)));
    EXPECT_EQ(context()->skipBlocks, 50);
    EXPECT_EQ(lastCommand(0x2A), nullptr);
}

TEST_F(WriteLoopTest, AWriteInProgressTwiceIsSentThreeTimesWithoutAMessage) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    // The write is answered "long write in progress" twice before it is accepted.
    m_drive.drive().addFault(Fault::senseOn(0x2A, simdrive::sense::kLongWriteInProgress, 1, 2));
    const std::vector<uint8_t> data = patternBlocks(0, 16);
    ASSERT_TRUE(write(medium, 0, data));
    // Three tries make one counted write, and no failure message is logged.
    EXPECT_EQ(context()->tryCount, 3);
    EXPECT_EQ(context()->writeCount, 1);
    EXPECT_EQ(userData(0, 16), data);
    EXPECT_FALSE(anyTextStartsWith(m_drive.sink.plainTexts(), "Write "));
}

TEST_F(WriteLoopTest, AMediumErrorFailsAtOnceWithTheShortListAndIsRepeatedWithTheLongOne) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    m_drive.drive().addFault(Fault::senseOn(0x2A, simdrive::sense::kWriteError, 1, 1));
    // With the default retry list, a write error fails after one try and logs the block range.
    EXPECT_FALSE(write(medium, 0, patternBlocks(0, 16)));
    EXPECT_EQ(context()->tryCount, 1);
    EXPECT_TRUE(anyTextStartsWith(m_drive.sink.plainTexts(), "Write 0-15"));

    m_drive.drive().addFault(Fault::senseOn(0x2A, simdrive::sense::kWriteError, 1, 1));
    const std::vector<uint8_t> data = patternBlocks(0, 16);
    // The data is staged again before the call with the long retry list, which repeats the try
    // until the data lands.
    stage(data);
    EXPECT_TRUE(WriteBlocksLoop(medium, 0, 16, 2048, 0, kLongWriteRetries, kLongWriteRetryCount,
                                WriteCommand::Write10));
    EXPECT_EQ(context()->tryCount, 3);
    EXPECT_EQ(userData(0, 16), data);
}

TEST_F(WriteLoopTest, AWriteLostInTheTransportFails) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    Fault lost;
    // An EIO on the transport carries no sense data. The write still fails and names its range.
    lost.opcode = 0x2A;
    lost.action = FaultAction::Transport;
    lost.error = EIO;
    m_drive.drive().addFault(lost);
    EXPECT_FALSE(write(medium, 0, patternBlocks(0, 16)));
    EXPECT_TRUE(anyTextStartsWith(m_drive.sink.plainTexts(), "Write 0-15"));
}

// More blocks than the recorder's buffer holds never leave: nothing is
// pending, which must not read as a finished write.
TEST_F(WriteLoopTest, AWriteThatCannotBeSentFails) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    // One block more than the transfer buffer holds: the call fails without sending any WRITE(10).
    const int32_t blocks = static_cast<int32_t>(context()->GetTransferBufferSize() / 2048) + 1;
    m_drive.drive().clearTrace();
    EXPECT_FALSE(MmcWriteBlocks(medium, 0, blocks, 2048, 0));
    EXPECT_EQ(lastCommand(0x2A), nullptr);
}

// Every try is answered "in progress" after a delay; a try still pending
// when the 150-s wait of the loop runs out ends the write there, before the
// 360-s limit of the tries.
TEST_F(WriteLoopTest, AWriteThatStaysInProgressFailsWithTheRangeAndTheDuration) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    m_clock.paced = false;
    Fault busy = Fault::senseOn(0x2A, simdrive::sense::kLongWriteInProgress, 1, 0);
    // Each answer comes 100 s later, so two tries already pass the 150-s wait. The upper bound
    // checks that the write does not run on to the 360-s try limit.
    busy.delayMs = 100000;
    m_drive.drive().addFault(busy);
    const int64_t start = m_drive.drive().clock().nowMs();
    EXPECT_FALSE(write(medium, 100, patternBlocks(0, 16)));
    const int64_t elapsed = m_drive.drive().clock().nowMs() - start;
    EXPECT_GE(elapsed, 150000);
    EXPECT_LT(elapsed, 361000);
    EXPECT_GT(context()->tryCount, 1);
    const std::vector<std::string> texts = m_drive.sink.plainTexts();
    EXPECT_TRUE(anyTextStartsWith(texts, "Write 100-115"));
    EXPECT_TRUE(anyTextStartsWith(texts, "SCSI_ERROR"));
    bool tookMessage = false;
    for (const RecordingSink::Report& report : m_drive.sink.reports)
        tookMessage = tookMessage || (report.code == 45 && report.operation == 1 && report.phase == 2);
    EXPECT_TRUE(tookMessage);
}

TEST(WriteSpeedCode, FollowsTheRecordersTable) {
    // Factors 1, 2 and 4 map to 0, 1 and 2; 6, 8 and 80 map to themselves; every other factor
    // tested maps to 99.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0},  {2, 1},  {4, 2},  {6, 6},   {8, 8},  {80, 80},
                                                 {0, 99}, {3, 99}, {7, 99}, {82, 99}, {-2, 99}};
    for (const auto& [factor, code] : cases)
        EXPECT_EQ(WriteSpeedCode(factor), code) << factor;
}

struct BlankCase {
    const char* name;
    FaultAction action;
    simdrive::SenseCode sense;
    bool accepted;
};

class BlankTest : public WriteLoopTest, public testing::WithParamInterface<BlankCase> {};

TEST_P(BlankTest, OnlyADoneOrAZeroSenseBlankCountsAsAccepted) {
    MediumContext* medium = insert(Profile::CdRw, kCdRwType);
    ASSERT_NE(medium, nullptr);
    // A transport loss, or a sense fault unless the sense is all zero. The "Done" case adds no
    // fault.
    if (GetParam().action == FaultAction::Transport) {
        Fault lost;
        lost.opcode = 0xA1;
        lost.action = FaultAction::Transport;
        lost.error = EIO;
        m_drive.drive().addFault(lost);
    } else if (GetParam().sense.key != 0 || GetParam().sense.asc != 0) {
        m_drive.drive().addFault(Fault::senseOn(0xA1, GetParam().sense));
    }
    EXPECT_EQ(BlankAndWait(medium, true, nullptr, nullptr), GetParam().accepted);
    const simdrive::TraceEntry* blank = lastCommand(0xA1);
    if (GetParam().action != FaultAction::Transport) {
        ASSERT_NE(blank, nullptr);
        // A quick blank (true) sends 0x11 in byte 1. The full blank further down sends 0x10.
        EXPECT_EQ(blank->cdb[1], 0x11);
    }
    // The lock count is back to 0 after every case, whether the blank was accepted or not.
    EXPECT_EQ(context()->lockCount, 0);
    if (!GetParam().accepted) {
        EXPECT_FALSE(m_drive.sink.plainTexts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlankTest,
                         testing::Values(BlankCase{"Done", FaultAction::Sense, {}, true},
                                         BlankCase{"Refused", FaultAction::Sense, simdrive::sense::kInvalidFieldInCdb, false},
                                         BlankCase{"TransportLost", FaultAction::Transport, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteLoopTest, AFullBlankAsksForTheWholeDisc) {
    MediumContext* medium = insert(Profile::CdRw, kCdRwType);
    ASSERT_NE(medium, nullptr);
    m_drive.drive().addFault(Fault::senseOn(0xA1, simdrive::sense::kInvalidFieldInCdb));
    EXPECT_FALSE(BlankAndWait(medium, false, nullptr, nullptr));
    ASSERT_NE(lastCommand(0xA1), nullptr);
    EXPECT_EQ(lastCommand(0xA1)->cdb[1], 0x10);
    EXPECT_EQ(context()->lockCount, 0);
}

TEST_F(WriteLoopTest, ClosingTheSessionFailsWhenTheDriveIsStillBusy) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    prepare(medium);
    ASSERT_TRUE(write(medium, 0, patternBlocks(0, 16)));
    ASSERT_TRUE(MMCCloseTrackSession(context(), 1, 1, 0));
    // TEST UNIT READY keeps answering "operation in progress", so closing the session must fail
    // rather than report done.
    m_drive.drive().addFault(Fault::senseOn(0x00, simdrive::sense::kOperationInProgress, 1, 0));
    EXPECT_FALSE(CloseCdSession(medium, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace drive_commands::test
