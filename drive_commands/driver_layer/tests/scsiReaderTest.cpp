// The SCSI-2 reader driver on a drive that knows neither GET CONFIGURATION
// nor READ CD: its capabilities, reading every sector kind through the
// reader object with the block size of MODE SELECT(6), the CD-DA command
// search, the read speed and the six-byte mode pages.

#include <gtest/gtest.h>

#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/CModePage_Impl.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mixedModeDisc.h"
#include "scriptedReplies.h"
#include "scsi2DriveTransport.h"
#include "vlmx/IModePage.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Drive fixture whose only drive entry is a Scsi2DriveTransport over a simulated SCSI-2 reader
// holding the mixed-mode disc. The installed drive list owns the transport; m_transport only
// points into it.
class Scsi2DriveFixture : public LibraryFilesFixture {
public:
    // m_clock is built from m_drive's clock, so m_drive must stay declared before m_clock for the
    // member initialisation order to work.
    Scsi2DriveFixture() : m_drive(identity("TOSHIBA", "CD-ROM XM-3401TA")), m_clock(m_drive.clock()) {
        std::vector<crvspti::DriveEntry> drives;
        auto transport = std::make_unique<Scsi2DriveTransport>(m_drive);
        m_transport = transport.get();
        drives.push_back(crvspti::test::driveEntry(std::move(transport), "TOSHIBA", "CD-ROM XM-3401TA"));
        crvspti::installDrives(std::move(drives));
        GetScsiManager().Init(false);
        SetDriveClock(&m_clock);
        m_drive.insert(MixedModeDisc::create(root("mixed")));
        // An all-zero six-byte CDB is TEST UNIT READY. It is sent straight to the simulated drive
        // after the disc goes in, without passing through the transport.
        const uint8_t cdb[6] = {};
        uint8_t sense[32];
        m_drive.execute(cdb, 6, simdrive::Direction::None, nullptr, 0, sense, 0);
    }
    // Undoes the constructor's global settings in reverse order, so later tests see neither this
    // clock nor these drives.
    ~Scsi2DriveFixture() {
        SetDriveClock(nullptr);
        crvspti::resetDrives();
    }
    simdrive::Drive& drive() { return m_drive; }
    Scsi2DriveTransport& transport() { return *m_transport; }

private:
    simdrive::Drive m_drive;
    VirtualDriveClock m_clock;
    Scsi2DriveTransport* m_transport = nullptr;
};

// Opens the SCSI-2 reader driver on that fixture and clears the trace, so each test sees only its
// own commands.
class ScsiReaderTest : public testing::Test {
protected:
    ScsiReaderTest() {
        m_context = m_drive.open("SCIRDEF-DRV");
        m_drive.drive().clearTrace();
    }
    MediumContext* cd() { return m_context->media[0]; }
    // Reads through the medium's ReadBlocks into a buffer of 2352 bytes per sector prefilled with
    // 0xEE, then cuts it to the reported byte count. As the tests use kind: 8 is user data, 9 Mode
    // 2 formless, 10 Form 1 user data, 12 Form 2 and -3 CD-DA.
    bool read(int64_t lba, int64_t count, int32_t kind, Bytes& out, bool strict = false, int32_t flags = 0x10) {
        ReadRequest request;
        request.lba = lba;
        request.count = count;
        request.kind = kind;
        request.flags = flags;
        request.strict = strict;
        out.assign(static_cast<size_t>(count) * 2352, 0xEE);
        int32_t bytesRead = 0;
        int32_t bytesPerSector = 0;
        const bool done = cd()->table->ReadBlocks(cd(), out.data(), static_cast<int32_t>(out.size()), &request,
                                                  &bytesRead, &bytesPerSector);
        out.resize(static_cast<size_t>(bytesRead));
        return done;
    }
    Bytes userBytes(int64_t lba, int64_t count) { return MixedModeDisc::userBytes(m_drive.root("mixed"), lba, count); }
    Bytes rawBytes(int64_t lba, int64_t count, size_t from, size_t size) {
        return MixedModeDisc::rawBytes(m_drive.root("mixed"), lba, count, from, size);
    }

    OpenedThrough<Scsi2DriveFixture> m_drive;
    DriveContext* m_context = nullptr;
};

TEST_F(ScsiReaderTest, ReadsTheCdWithoutAnyMmcCommand) {
    ASSERT_NE(m_context, nullptr);
    Bytes data;
    // Kind 8 reads 2048-byte user data with READ(10) at the reader's starting block size, which
    // stays 2048.
    ASSERT_TRUE(read(0, 20, 8, data));
    EXPECT_EQ(data, userBytes(0, 20));
    EXPECT_EQ(m_drive.transport().blockSize(), 2048);
    // Form 1 user data sits at raw offset 24, after 12 sync, 4 header and 8 subheader bytes.
    ASSERT_TRUE(read(MixedModeDisc::kMode2Start, 10, 10, data));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kMode2Start, 10, 24, 2048));
    // Mode 2 formless: the 2336 bytes after the header.
    ASSERT_TRUE(read(MixedModeDisc::kMode2Start, 10, 9, data));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kMode2Start, 10, 16, 2336));
    // Kind 9 has switched the transport to 2336 through MODE SELECT(6).
    EXPECT_EQ(m_drive.transport().blockSize(), 2336);
    // CD-DA: 40h and 08h are refused, READ(10) of 2352 bytes reads.
    ASSERT_TRUE(read(MixedModeDisc::kAudioStart, 12, -3, data));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kAudioStart, 12, 0, 2352));
    // The driver keeps READ(10) as its CD-DA command.
    EXPECT_EQ(m_context->reader->GetCDDACommand(), 0x28);
    for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
        EXPECT_NE(entry.opcode(), 0x46);
}

TEST_F(ScsiReaderTest, AReaderOfAudioOnlyByD8hIsFoundOnTheFifthCandidate) {
    // With raw READ(10) refused, the search has to reach D8h. The transport passes each D8h on as
    // READ CD, so the simulator traces exactly two READ CDs: the probe and the read itself.
    m_drive.transport().readAudioOnlyByD8();
    Bytes data;
    ASSERT_TRUE(read(MixedModeDisc::kAudioStart, 8, -3, data));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kAudioStart, 8, 0, 2352));
    EXPECT_EQ(m_context->reader->GetCDDACommand(), 0xD8);
    std::vector<uint8_t> tried;
    for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
        tried.push_back(entry.opcode());
    EXPECT_EQ(std::count(tried.begin(), tried.end(), 0xBE), 2);  // the probe and the read
}

TEST_F(ScsiReaderTest, AConfiguredCddaCommandIsTakenWithoutSearching) {
    m_drive.transport().readAudioOnlyByD8();
    // With CDDACommand set to D8h in the configuration, the audio read succeeds through D8h on a
    // reader that refuses raw READ(10).
    SetConfigNumber(m_context->config, "CDDACommand", 0xD8);
    Bytes data;
    ASSERT_TRUE(read(MixedModeDisc::kAudioStart, 4, -3, data));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kAudioStart, 4, 0, 2352));
}

TEST_F(ScsiReaderTest, FormChecksOfModeTwoSectors) {
    // This is the first Form 2 sector: the disc's Mode 2 area begins with kForm1Blocks Form 1
    // sectors.
    const int64_t form2 = MixedModeDisc::kMode2Start + MixedModeDisc::kForm1Blocks;
    Bytes data;
    // Form 2 read as Form 1 user data without strict: zeros.
    ASSERT_TRUE(read(form2, 3, 10, data));
    EXPECT_EQ(data, Bytes(3 * 2048, 0));
    // With strict the form detection must say "all Form 1".
    EXPECT_FALSE(read(form2, 3, 10, data, true));
    ASSERT_TRUE(read(MixedModeDisc::kMode2Start, 3, 10, data, true));
    EXPECT_EQ(data, rawBytes(MixedModeDisc::kMode2Start, 3, 24, 2048));
    // Kind 12 wants Form 2: a Form 1 sector is zeros without strict.
    ASSERT_TRUE(read(form2 - 1, 2, 12, data));
    ASSERT_EQ(data.size(), 2u * 2328);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 2328), Bytes(2328, 0));
    EXPECT_EQ(Bytes(data.begin() + 2328, data.end()), rawBytes(form2, 1, 16, 2328));
    EXPECT_FALSE(read(form2 - 1, 2, 12, data, true));
}

TEST_F(ScsiReaderTest, CapabilitiesAskNothingAndSpeedZeroIsTheFastest) {
    ReaderCaps caps;
    ASSERT_TRUE(cd()->table->GetReaderCaps(cd(), &caps));
    // The reader reports itself readable and able to read audio, with accurate audio and no jitter
    // overlap.
    EXPECT_EQ(caps.readable, 1);
    EXPECT_EQ(caps.readsAudio, 1);
    EXPECT_EQ(caps.accurateAudio, 1);
    EXPECT_EQ(caps.jitterOverlap, 0);
    double speed = 0;
    EXPECT_TRUE(cd()->table->SetReadSpeed(cd(), &speed));
    // The flag holds the state of the last SET CD SPEED traced, so it is true only if that command
    // carried 0xFFFF in bytes 2-3.
    bool fastest = false;
    for (const simdrive::TraceEntry& entry : m_drive.drive().trace()) {
        if (entry.opcode() == 0xBB)
            fastest = ReadBigEndian16(entry.cdb.data() + 2) == 0xFFFF;
    }
    EXPECT_TRUE(fastest);
    // The buffer is prefilled with 1 to 8, so a success that left it untouched would show; the
    // driver must return eight zero bytes.
    uint8_t status[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(m_context->descriptor->operations.GetMechanismStatus(m_context, status, 8));
    EXPECT_EQ(Bytes(status, status + 8), Bytes(8, 0));
}

TEST_F(ScsiReaderTest, SixByteModePages) {
    // MODE SENSE(6) for page 2Ah is turned into MODE SENSE(10) by the transport. The page must
    // come back with its code in byte 0 and a length of byte 1 plus 2, then be written back
    // through MODE SELECT(6).
    vlmx::IModePage* page = m_context->descriptor->operations.GetModePage(m_context, 0x2A, -1, -1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPageCode(), 0x2A);
    EXPECT_EQ(page->getBytes()[0] & 0x3F, 0x2A);
    EXPECT_EQ(page->getLength(), page->getBytes()[1] + 2);
    EXPECT_TRUE(m_context->descriptor->operations.SetModePage(m_context, page));
    page->Release();
    // A page the drive does not have.
    EXPECT_EQ(m_context->descriptor->operations.GetModePage(m_context, 0x0E, -1, -1), nullptr);
    const auto texts = m_drive.sink.plainTexts();
    EXPECT_EQ(texts.back(), "Mode sense failed");
}

// Mode data of six bytes with one page: header, an 8-byte block descriptor
// and the page.
Bytes modeData6(uint8_t pageCode, uint8_t pageLength) {
    // For page 0Eh of 14 bytes: 4 + 8 + 2 + 14 = 28 bytes. Byte 0 is 27 because the mode data
    // length does not count itself, byte 3 is 8 for the descriptor, and byte 12 has the PS bit
    // (80h) set.
    Bytes data(4 + 8 + 2 + pageLength, 0);
    data[0] = static_cast<uint8_t>(data.size() - 1);
    data[3] = 8;
    data[12] = static_cast<uint8_t>(0x80 | pageCode);
    data[13] = pageLength;
    return data;
}

TEST(ScsiModeSelectTest, UnitAttentionCountsAsDoneAndOtherFailuresDoNot) {
    ScriptedReplies drive;
    DriveContext* context = drive.open("SCIRDEF-DRV");
    ASSERT_NE(context, nullptr);
    drive.on(0x1A, modeData6(0x0E, 14));
    vlmx::IModePage* page = ScsiGetModePage(context, 0x0E, -1, -1);
    ASSERT_NE(page, nullptr);
    // Sense key 6 is UNIT ATTENTION; with it the page set still counts as done.
    drive.failing(0x15, 6);
    EXPECT_TRUE(ScsiSetModePage(context, page));
    const auto& sent = drive.log().back();
    ASSERT_EQ(sent.cdb[0], 0x15);
    // Byte 1 10h is the PF bit. The parameter list holds the header, the descriptor and the
    // 16-byte page (14 + 2). Its mode data length byte goes out as 0 and the page code without PS.
    EXPECT_EQ(sent.cdb[1], 0x10);
    EXPECT_EQ(sent.data.size(), 4u + 8 + 16);
    EXPECT_EQ(sent.data[0], 0);
    EXPECT_EQ(sent.data[12], 0x0E);  // PS cleared
    // ILLEGAL REQUEST (key 5) makes the call fail and log "Mode select failed".
    drive.failing(0x15, 5);
    EXPECT_FALSE(ScsiSetModePage(context, page));
    EXPECT_EQ(drive.plainTexts().back(), "Mode select failed");
    page->Release();

    // A page no six-byte mode data can hold.
    auto* large = new CModePage_Impl(300, 0x0E, -1);
    drive.log().clear();
    EXPECT_FALSE(ScsiSetModePage(context, large));
    large->Release();
    EXPECT_TRUE(drive.log().empty());
    EXPECT_EQ(drive.plainTexts().back(), "Mode select failed");
}

// A page asked with its length comes back whole, block descriptor or not.
TEST(ScsiModeSenseTest, APageAskedWithItsLengthIsNotCutShort) {
    ScriptedReplies drive;
    DriveContext* context = drive.open("SCIRDEF-DRV");
    ASSERT_NE(context, nullptr);
    drive.on(0x1A, modeData6(0x0E, 14));
    // Asking for 16 bytes of page sets the allocation length to the page plus the 4-byte header
    // plus the 8-byte descriptor, 28, and the 16-byte page comes back whole.
    vlmx::IModePage* page = ScsiGetModePage(context, 0x0E, 16, -1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLength(), 16);
    EXPECT_EQ(drive.log().back().cdb[4], 16 + 4 + 8);
    page->Release();
}

// One mode data case: the bytes, the page sought, whether it must be found, and where it must lie
// if so.
struct FindCase {
    const char* name;
    Bytes modeData;
    uint8_t pageCode;
    bool found;
    size_t offset;
    size_t length;
};

class FindModePage6Test : public testing::TestWithParam<FindCase> {};

// Whatever the length fields claim, a page that is found must lie inside the bytes received.
TEST_P(FindModePage6Test, PagesStayInsideTheModeData) {
    const FindCase& c = GetParam();
    Bytes data(c.modeData);
    size_t offset = 0;
    size_t length = 0;
    EXPECT_EQ(FindModePage6(data.data(), data.size(), c.pageCode, offset, length), c.found);
    if (c.found) {
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(length, c.length);
        EXPECT_LE(offset + length, data.size());
    }
}

// Returns a copy of bytes with one byte replaced, so a single length field can be corrupted.
Bytes withByte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// The base data, modeData6(2Ah, 20), is 34 bytes, with the page starting at 12 and spanning 20 + 2
// = 22. Claims beyond the data are cut to what arrived: a page length of 200, a mode data length
// of 255, or a subpage form (byte 12 = 6Ah, SPF 40h) claiming FF00h at bytes 14-15 all still give
// 12 and 22. A descriptor length of 250, a mode data length of 0, and 3 bytes without a full
// header each find nothing.
INSTANTIATE_TEST_SUITE_P(
    ModeData, FindModePage6Test,
    testing::Values(FindCase{"Plain", modeData6(0x2A, 20), 0x2A, true, 12, 22},
                    FindCase{"Missing", modeData6(0x2A, 20), 0x05, false, 0, 0},
                    // The page claims more than the mode data holds: cut.
                    FindCase{"PageTooLong", withByte(modeData6(0x2A, 20), 13, 200), 0x2A, true, 12, 22},
                    // The mode data length claims more than arrived.
                    FindCase{"ModeDataTooLong", withByte(modeData6(0x2A, 20), 0, 255), 0x2A, true, 12, 22},
                    // The block descriptor runs past the end.
                    FindCase{"DescriptorTooLong", withByte(modeData6(0x2A, 20), 3, 250), 0x2A, false, 0, 0},
                    FindCase{"ZeroLength", withByte(modeData6(0x2A, 20), 0, 0), 0x2A, false, 0, 0},
                    FindCase{"Tiny", Bytes{3, 0, 0}, 0x2A, false, 0, 0},
                    // A subpage form with its 16-bit length beyond the data.
                    FindCase{"SubpageTooLong", withByte(withByte(modeData6(0x2A, 20), 12, 0x6A), 14, 0xFF), 0x2A, true,
                             12, 22}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

}  // namespace
}  // namespace drive_commands::test
