// The session and track operations of the CD tables on the simulated drive:
// what mode page 05h holds after opening a track or a session, what is sent
// for options and tracks the tables refuse, the runs the repacking writes,
// and the recorder table's closing when its commands succeed.

#include <gtest/gtest.h>

#include <vector>

#include "cdWritingSupport.h"
#include "drive_commands/driver_layer/cdTrackWriting.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/recorderCdWriting.h"
#include "pacedDriveClock.h"

namespace drive_commands::test {
namespace {

using simdrive::Profile;

// Exercises the CD tables' track and session opening, free-block query, block repacking and
// recorder closing against a simulated CD-R. The fixture makes a paced clock the drive clock for
// each test, then inserts a CD-R, opens it under the given driver and clears the trace. Trace
// checks and modeSelects therefore count only what the test itself sends. Tests read mode page 05h
// back through page(). The repacking tests stage a cue sheet and blocks, and recordRun collects
// each run the writer hands out into g_runs.
class CdTrackOpening : public testing::Test {
protected:
    CdTrackOpening() { SetDriveClock(&m_clock); }
    // The drive closes while the paced clock is still installed; the clock is removed next and the
    // session released last.
    ~CdTrackOpening() override {
        m_drive.close();
        SetDriveClock(nullptr);
        m_session->Release();
    }
    MediumContext* insert(const char* driver = "MMC-DVD-+RW") {
        m_drive.insert(Profile::CdR);
        DriveContext* context = m_drive.open(driver);
        EXPECT_NE(context, nullptr);
        // Clearing here drops the opening commands from the trace.
        m_drive.drive().clearTrace();
        return context ? context->media[kCdRType] : nullptr;
    }
    DriveContext* context() { return m_drive.context(); }
    Reply page() {
        Reply page;
        EXPECT_TRUE(GetWriteParametersPage(context(), page));
        return page;
    }
    int modeSelects() {
        int count = 0;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            count += entry.opcode() == 0x55;
        return count;
    }

    OpenedDriveFixture m_drive;
    // Declared after m_drive, which must exist first because the clock is built from the drive's
    // own clock.
    PacedClock m_clock{m_drive.drive().clock()};
    TestWriteSession* m_session = newSession(true);
};

TEST_F(CdTrackOpening, AMode2TrackOf2324ByteBlocksGetsDataBlockType12AndTheXaFormat) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 0, 100);
    track->kind = 2;
    track->blockLength = 2324;
    track->trackMode = 4;
    const WriteOptions options = cdWriteOptions(0);
    ASSERT_TRUE(medium->table->OpenTrack(medium, track->object(), &options, true, nullptr, nullptr));
    const Reply written = page();
    // In page 05h, byte 4's low nibble is the data block type, byte 8 the session format and byte
    // 3's low nibble the track mode.
    EXPECT_EQ(written[4] & 0x0F, 12);
    EXPECT_EQ(written[8], 0x20);
    EXPECT_EQ(written[3] & 0x0F, 4);
    // The disc's last session, closed by the caller: no further session.
    EXPECT_EQ(written[3] >> 6, 0);
    EXPECT_EQ(context()->writeState, 4);
    EXPECT_EQ(track->start, 0);
}

TEST_F(CdTrackOpening, ASessionThatIsNotTheLastLeavesTheDiscOpen) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 0, 100);
    const WriteOptions options = cdWriteOptions(0);
    ASSERT_TRUE(medium->table->OpenTrack(medium, track->object(), &options, false, nullptr, nullptr));
    const Reply written = page();
    // Passing false as the last-session argument puts 3 in byte 3's top two bits, the
    // multi-session field, where the last session put 0; this default data track gets block type
    // 8.
    EXPECT_EQ(written[3] >> 6, 3);
    EXPECT_EQ(written[4] & 0x0F, 8);
}

TEST_F(CdTrackOpening, AnUnknownTrackKindSendsNoModeSelect) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 0, 100);
    track->kind = 7;
    const WriteOptions options = cdWriteOptions(0);
    // Kind 7 is refused before any page is written.
    EXPECT_FALSE(medium->table->OpenTrack(medium, track->object(), &options, true, nullptr, nullptr));
    EXPECT_EQ(modeSelects(), 0);
}

TEST_F(CdTrackOpening, ASessionInWriteModeCode1IsRefusedWithoutACommand) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    addDataTrack(m_session, 1, 0, 150, 100);
    const WriteOptions options = cdWriteOptions(1);
    EXPECT_FALSE(medium->table->OpenSession(medium, m_session, &options));
    // Write mode code 1 is refused before anything reaches the drive, and no session is marked
    // open.
    EXPECT_TRUE(m_drive.drive().trace().empty());
    EXPECT_EQ(context()->sessionOpen, 0);
}

TEST_F(CdTrackOpening, OpeningASessionWritesItsFormatAndKeepsItsCueSheet) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    m_session->kind = 1;
    m_session->sessionFormat = 0x20;
    m_session->multiSession = 3;
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 150, 300);
    track->kind = 2;
    track->subKind = 11;
    const WriteOptions options = cdWriteOptions(0);
    ASSERT_TRUE(medium->table->OpenSession(medium, m_session, &options));
    const Reply written = page();
    // Byte 2's low nibble is the write type, 2 here, and byte 3's 0xC0 is multiSession 3 in the
    // top two bits; the kept cue sheet holds four 8-byte entries.
    EXPECT_EQ(written[2] & 0x0F, 2);
    EXPECT_EQ(written[3], 0xC0);
    EXPECT_EQ(written[8], 0x20);
    EXPECT_EQ(context()->cueLength, 4 * 8);
    // Mode 2 Form 1 user data of the second table, index 0 at 00:00:00.
    const uint8_t pregap[8] = {0x41, 1, 0, 0x20, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(pregap, pregap + 8, context()->cueSheet.begin() + 8));
    EXPECT_EQ(context()->sessionOpen, 1);
    EXPECT_EQ(context()->writePrepared, 1);
}

TEST_F(CdTrackOpening, TheFreeBlocksLeaveModePage05hAsItWas) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    Reply sessionAtOnce = page();
    // Keeps byte 2's upper nibble and sets write type 2; the query must leave that value in place.
    sessionAtOnce[2] = static_cast<uint8_t>((sessionAtOnce[2] & 0xF0) | 2);
    ASSERT_TRUE(PutWriteParametersPage(context(), sessionAtOnce));
    EXPECT_GT(medium->table->GetFreeBlocks(medium), 300000);
    EXPECT_EQ(page()[2] & 0x0F, 2);
}

struct Run {
    int32_t address;
    int32_t count;
    int32_t blockSize;
    int32_t lastCall;
    std::vector<uint8_t> data;
};
// Filled by recordRun; each repacking test clears it before writing.
std::vector<Run> g_runs;

bool recordRun(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t lastCall) {
    // Copies count times blockSize bytes at the call, so later checks compare what each run
    // carried.
    const uint8_t* buffer = medium->drive->GetTransferBuffer();
    g_runs.push_back({address, count, blockSize, lastCall,
                      {buffer, buffer + static_cast<size_t>(count) * static_cast<size_t>(blockSize)}});
    return true;
}

// A cue sheet of an audio track (00h) at 0 and a Mode 1 track (10h) at 4.
void setCueSheet(DriveContext* context) {
    const uint8_t sheet[] = {0x01, 0x00, 0, 0x01, 0, 0, 0, 0, 0x01, 0x01, 1, 0x00, 0, 0, 2, 0,
                             0x41, 0x02, 1, 0x10, 0, 0, 2, 4, 0x41, 0xAA, 1, 0x14, 0, 0, 2, 10};
    std::copy(std::begin(sheet), std::end(sheet), context->cueSheet.begin());
    context->cueLength = sizeof sheet;
    // writeState 4 is the value an opened track leaves, as the first test expects.
    context->writeState = 4;
}

TEST_F(CdTrackOpening, RawBlocksAreRepackedIntoOneRunPerPayloadLength) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    setCueSheet(context());
    // The expected widths match RepackLayout's mode 1 rows: form 00h drops a 96-byte tail (2448 to
    // 2352) and form 10h drops 16 in front and 384 behind (2448 to 2048). The change of width at
    // address 4 splits the six blocks into two runs, and only the last run carries lastCall.
    context()->writeModeCode = 1;
    // Six 2448-byte blocks from 2: two audio blocks, four Mode 1 blocks.
    std::vector<uint8_t> blocks(6 * 2448);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i / 2448 * 16 + i % 7);
    stageBlocks(context(), blocks.data(), 6, 2448);
    g_runs.clear();
    ASSERT_TRUE(WriteRepackedBlocks(medium, 2, 6, 2448, 1, recordRun));
    ASSERT_EQ(g_runs.size(), 2u);
    EXPECT_EQ(g_runs[0].address, 2);
    EXPECT_EQ(g_runs[0].count, 2);
    EXPECT_EQ(g_runs[0].blockSize, 2352);
    EXPECT_EQ(g_runs[0].lastCall, 0);
    EXPECT_EQ(g_runs[1].address, 4);
    EXPECT_EQ(g_runs[1].count, 4);
    EXPECT_EQ(g_runs[1].blockSize, 2048);
    EXPECT_EQ(g_runs[1].lastCall, 1);
    // The Mode 1 payload is the block after its 16 header bytes.
    for (size_t b = 0; b < 4; ++b)
        EXPECT_TRUE(std::equal(g_runs[1].data.begin() + static_cast<std::ptrdiff_t>(b * 2048),
                               g_runs[1].data.begin() + static_cast<std::ptrdiff_t>((b + 1) * 2048),
                               blocks.begin() + static_cast<std::ptrdiff_t>((b + 2) * 2448 + 16)))
            << b;
}

TEST_F(CdTrackOpening, WithoutASessionOpenTheBlocksGoOutUnchanged) {
    MediumContext* medium = insert();
    ASSERT_NE(medium, nullptr);
    // With a cue length of zero the three blocks go out as one run at 2448 bytes each, and a count
    // of zero succeeds without any call.
    context()->cueLength = 0;
    g_runs.clear();
    ASSERT_TRUE(WriteRepackedBlocks(medium, 7, 3, 2448, 0, recordRun));
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].blockSize, 2448);
    EXPECT_TRUE(WriteRepackedBlocks(medium, 7, 0, 2448, 0, recordRun));
    EXPECT_EQ(g_runs.size(), 1u);
}

TEST_F(CdTrackOpening, TheRecorderTablesCloseOfATrackSaysTheCacheWasFlushed) {
    MediumContext* medium = insert("CW-DRV");
    ASSERT_NE(medium, nullptr);
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 0, 16);
    ASSERT_TRUE(medium->table->CloseTrack(medium, track->object(), 0, 0, 0, 0));
    std::vector<int32_t> codes;
    for (const RecordingSink::Report& report : m_drive.sink.reports)
        codes.push_back(report.code);
    // Reports 57 and 58 must both appear, and SYNCHRONIZE CACHE (35h) must be the only write-side
    // command.
    EXPECT_NE(std::find(codes.begin(), codes.end(), 57), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 58), codes.end());
    EXPECT_EQ(writeSideCommands(m_drive.drive().trace()), std::vector<std::string>{"35"});
}

TEST_F(CdTrackOpening, TheRecorderTablesNextWritableAddressOfABlankDisc) {
    MediumContext* medium = insert("CW-DRV");
    ASSERT_NE(medium, nullptr);
    // Starts at 1, so a result of 0 or less shows the call set it.
    int32_t address = 1;
    ASSERT_TRUE(medium->table->GetNextWritableAddress(medium, 1, 0, 1, &address));
    EXPECT_LE(address, 0);
}

// The speed reaches the drive through the recorder's speed code: factor 3
// and 1385 kB/s (7x) have no code (99), 1408 kB/s is 8x like factor 8.
TEST_F(CdTrackOpening, TheRecorderTablesSpeedCodeFollowsTheFactorOrTheRate) {
    MediumContext* medium = insert("CW-DRV");
    ASSERT_NE(medium, nullptr);
    // Returns the first 12 bytes of the BBh command sent for the given factor and rate, or an
    // empty vector if none went out.
    const auto speedCommand = [&](int32_t factor, int32_t rate) {
        WriteOptions options = cdWriteOptions(0);
        options.speedFactor = factor;
        options.speedRate = rate;
        m_drive.drive().clearTrace();
        EXPECT_TRUE(medium->table->SetWriteParams(medium, nullptr, &options)) << factor << " " << rate;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == 0xBB)
                return std::vector<uint8_t>(entry.cdb.begin(), entry.cdb.begin() + 12);
        return std::vector<uint8_t>();
    };
    const std::vector<uint8_t> eight = speedCommand(8, 0);
    const std::vector<uint8_t> none = speedCommand(3, 0);
    ASSERT_FALSE(eight.empty());
    EXPECT_NE(eight, none);
    EXPECT_EQ(speedCommand(0, 1408), eight);
    EXPECT_EQ(speedCommand(0, 1385), none);
}

}  // namespace
}  // namespace drive_commands::test
