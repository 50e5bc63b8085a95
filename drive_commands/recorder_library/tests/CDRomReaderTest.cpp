// The CD-ROM reader on scripted drives: an opened track read like a file,
// the CD-DA commands, full-TOC sessions and the reader settings.

#include <gtest/gtest.h>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/IniFile.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands::test {
namespace {

using crvspti::SgResult;
using crvspti::test::ScriptedCommand;

// A disc of one data track at LBA 0 (1500 blocks) and one audio track at
// 1500 (or two audio tracks): the TOC, the session information and the full
// TOC with BCD times.
struct ScriptedDisc {
    // When set, track 1 gets control 0x10 instead of the data-track control 0x14, so both tracks
    // read as audio.
    bool firstTrackAudio = false;

    std::vector<uint8_t> toc() const {
        // The length 26 counts the 2 remaining header bytes plus three 8-byte descriptors; first
        // track 1, last track 2.
        std::vector<uint8_t> data = {0, 26, 1, 2};
        // Each descriptor is 8 bytes: control in byte 1, track number in byte 2 and the big-endian
        // start LBA in bytes 4 to 7.
        auto add = [&data](uint8_t control, uint8_t track, uint32_t lba) {
            const size_t at = data.size();
            data.resize(at + 8, 0);
            data[at + 1] = control;
            data[at + 2] = track;
            WriteBigEndian32(data.data() + at + 4, lba);
        };
        add(firstTrackAudio ? 0x10 : 0x14, 1, 0);
        add(0x10, 2, 1500);
        // Point 0xAA is the lead-out, here at LBA 3000.
        add(0x10, 0xAA, 3000);
        return data;
    }
    // Session information: length 10, session 1 of 1, whose first track 1 starts at LBA 0.
    std::vector<uint8_t> sessions() const { return {0, 10, 1, 1, 0, 0x14, 1, 0, 0, 0, 0, 0}; }
    std::vector<uint8_t> fullToc() const {
        // The length in bytes 0 and 1 is filled in once every entry has been added.
        std::vector<uint8_t> data = {0, 0, 1, 1};
        // Each 11-byte entry: session 1, control 0x14, the point, four zero bytes, then the
        // minute, second and frame in bytes 8 to 10.
        auto add = [&data](uint8_t point, uint8_t minute, uint8_t second, uint8_t frame) {
            data.insert(data.end(), {1, 0x14, 0, point, 0, 0, 0, 0, minute, second, frame});
        };
        // A0 names the first track, 1, and A1 the last, 2. A2 puts the lead-out at second 0x40,
        // which is 40 read as BCD or 64 as binary; tracks 1 and 2 start at seconds 2 and 0x22.
        add(0xA0, 1, 0, 0);
        add(0xA1, 2, 0, 0);
        add(0xA2, 0x00, 0x40, 0x00);
        add(1, 0x00, 0x02, 0x00);
        add(2, 0x00, 0x22, 0x00);
        // The length counts every byte after the length field itself.
        WriteBigEndian16(data.data(), static_cast<uint32_t>(data.size() - 2));
        return data;
    }

    // Only READ TOC (0x43) gets data. A byte 9 of 0x40 asks for session information, and a format
    // of 2 in byte 2 asks for the full TOC; anything else gets the plain TOC. Every other command
    // succeeds without data.
    SgResult answer(const ScriptedCommand& command, uint8_t* buffer) const {
        if (command.cdb[0] != 0x43)
            return SgResult{};
        if (command.cdb[9] == 0x40)
            return reply(buffer, command.length, sessions());
        if (command.cdb[2] == 0x02)
            return reply(buffer, command.length, fullToc());
        return reply(buffer, command.length, toc());
    }
};

class CDRomReaderTest : public testing::Test {
protected:
    // The drive answers the inquiry as vendor CDROM, product READER ONE. The log is emptied after
    // attaching, so each test sees only its own commands.
    explicit CDRomReaderTest(crvspti::test::ScriptedTransport::Answer answer)
        : m_drive(answeringInquiry(std::move(answer), "CDROM", "READER ONE")) {
        EXPECT_TRUE(m_reader.AttachDevice(0, 0));
        m_drive.log().clear();
    }
    CDRomReaderTest()
        : CDRomReaderTest([this](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
              if (command.cdb[0] == 0x28)
                  std::memset(buffer, 0xAB, command.length);
              return m_disc.answer(command, buffer);
          }) {}

    ScriptedDisc m_disc;
    ScriptedDriveFixture m_drive;
    ScsiCDRom m_reader{GetScsiManager()};
};

// The opened track starts at block 1000, with 100 blocks of 2048 bytes. Byte 4096 is block 1002,
// and 100 is not a whole block. From the end (origin 2), 2048 back lands on block 1099; 4096
// further forward (origin 1) would pass block 1100.
TEST_F(CDRomReaderTest, SeeksInWholeBlocksOfTheOpenedTrack) {
    m_reader.OpenTrack(1, 1000, 2048, 100);
    EXPECT_TRUE(m_reader.Seek(4096, 0));
    EXPECT_EQ(m_reader.CurrentBlock(), 1002);
    EXPECT_EQ(m_reader.Tell(), 4096);
    EXPECT_FALSE(m_reader.Seek(100, 0));
    EXPECT_TRUE(m_reader.Seek(2048, 2));
    EXPECT_EQ(m_reader.CurrentBlock(), 1099);
    EXPECT_FALSE(m_reader.Seek(4096, 1));
    EXPECT_EQ(m_reader.GetSize(), 100u * 2048);
    m_reader.Close();
    EXPECT_FALSE(m_reader.IsOpen());
    // Once the track is closed, even a seek to the start fails.
    EXPECT_FALSE(m_reader.SeekToStart());
}

TEST_F(CDRomReaderTest, ReadingPastTheEndOfTheTrackGivesZeros) {
    // The track is 6 blocks long, so from block 1002 only 4 blocks remain.
    m_reader.OpenTrack(1, 1000, 2048, 6);
    ASSERT_TRUE(m_reader.Seek(4096, 0));
    std::vector<uint8_t> data(10 * 2048, 0xEE);
    ASSERT_TRUE(m_reader.ReadData(data.data(), static_cast<int32_t>(data.size())));
    ASSERT_EQ(m_drive.log().size(), 1u);
    // One READ(10) goes out at LBA 1002 (0x03EA) for the 4 remaining blocks; the other 6 requested
    // blocks are zeroed in the buffer.
    EXPECT_EQ(m_drive.log()[0].cdb, (std::vector<uint8_t>{0x28, 0, 0, 0, 0x03, 0xEA, 0, 0, 4, 0}));
    EXPECT_EQ(m_drive.log()[0].length, 4u * 2048);
    EXPECT_EQ(std::count(data.begin(), data.begin() + 4 * 2048, 0xAB), 4 * 2048);
    EXPECT_EQ(std::count(data.begin() + 4 * 2048, data.end(), 0), 6 * 2048);
    // The position moves by all 10 requested blocks, to 1012, which is past the track's end.
    EXPECT_EQ(m_reader.CurrentBlock(), 1012);
    EXPECT_FALSE(m_reader.ReadData(data.data(), 2048)) << "beyond the track";
    EXPECT_FALSE(m_reader.ReadData(data.data(), 100)) << "not whole blocks";
}

// 32 blocks go in byte 8 of a single READ(10), and 32 × 2048 = 65536 bytes.
TEST_F(CDRomReaderTest, ThirtyTwoBlocksOf2048BytesAreOneTransferOf65536Bytes) {
    ASSERT_TRUE(m_reader.ReadBlocks(16, 32, 2048));
    ASSERT_EQ(m_drive.log().size(), 1u);
    EXPECT_EQ(m_drive.log()[0].length, 65536u);
    EXPECT_EQ(m_drive.log()[0].cdb[8], 32);
}

// The scripted TOC marks track 1 as data. Detection stops after one READ TOC and does not try any
// CDDA command.
TEST_F(CDRomReaderTest, ADataTrackHasNoCddaCommand) {
    EXPECT_FALSE(m_reader.DetectCDDACommand(1));
    EXPECT_STREQ(m_reader.GetErrorText(), "no audio track");
    ASSERT_EQ(m_drive.log().size(), 1u);
    EXPECT_EQ(m_drive.log()[0].cdb[0], 0x43);
}

// With TOC form 2, positions come from the full TOC, and here its times are read as plain binary.
// Track 1 at 00:02:00 is 150 frames, minus 150, giving LBA 0. Track 2 at 0x22 = 34 seconds gives
// 34 × 75 − 150 = 2400, so track 1's length is 2400. Its control 0x14 marks data.
TEST_F(CDRomReaderTest, ReadsTrackInformationFromTheFullToc) {
    m_reader.SetTocForm(2);
    int32_t start = -1;
    int32_t length = -1;
    bool isAudio = false;
    ASSERT_TRUE(m_reader.GetTrackInfo(1, &start, &length, &isAudio, nullptr));
    EXPECT_EQ(start, 2 * 75 - 150);
    EXPECT_EQ(length, 0x22 * 75 - 150 - start);
    EXPECT_FALSE(isAudio);
}

// Two tracks are built by hand: a data track at 00:02:00 and an audio track at 00:22:00.
TEST_F(CDRomReaderTest, SessionEndsReadBcdTimesAsBcd) {
    DiscLayout layout;
    InitDiscLayout(layout);
    TrackEntry entry;
    FillTrackEntryFromLba(entry, 1, 1, Msf{0, 2, 0}, 1500, 150);
    AppendTrack(layout, entry);
    FillTrackEntryFromLba(entry, 2, kTrackAudio, Msf{0, 22, 0}, 1500, 150);
    AppendTrack(layout, entry);
    m_reader.SetTocPatches(2, 0x02, 0, 0);
    m_reader.SetTocBcd(1);
    // With BCD on, lead-out 0x40 and start 0x22 read as 40 and 22 seconds, so track 2 spans 18 ×
    // 75 − 2 = 1348 frames. With BCD off they read as 64 and 34, giving 30 × 75 − 2 = 2248.
    ASSERT_TRUE(m_reader.ReadSessions(layout));
    // Lead-out 00:40:00 and the last track at 00:22:00, both BCD.
    EXPECT_EQ(MsfFieldToFrames(layout.tracks[1].end), (40 - 22) * 75 - 2);
    EXPECT_EQ(layout.tracks[0].session, 1);
    m_reader.SetTocBcd(0);
    ASSERT_TRUE(m_reader.ReadSessions(layout));
    EXPECT_EQ(MsfFieldToFrames(layout.tracks[1].end), (0x40 - 0x22) * 75 - 2);
}

// Settings go to MSG/CDROM.MSG in the settings folder, under a section named from vendor and
// product with the space dropped.
TEST_F(CDRomReaderTest, SavesItsSettingsToTheUsersReaderFile) {
    m_reader.SetCDDACommand(0xD8);
    m_reader.SetAudioProblems(2);
    m_reader.SetTocPatches(2, 0x80, 1, 0x02);
    ASSERT_TRUE(m_reader.SaveReaderSettings());
    const std::string path = m_drive.folders().settings + "/MSG/CDROM.MSG";
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "TYPE"), "SCSI");
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "CDDA"), "216");
    // The CDDA command 0xD8 is stored as decimal 216, and audio problems of 2 is stored as 1.
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "AUDIOPROBLEMS"), "1");
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "TOCPOS1"), "2");
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "TOCVALUE2"), "2");
    EXPECT_EQ(ReadIniValue(path, "CDROMREADERONE", "CORRECTION"), "2");
}

class CddaReaderTest : public CDRomReaderTest {
protected:
    // Every READ(10) fills its buffer with each byte's index, so bytes 0 and 1 hold 0 and 1. While
    // m_failReads is set, the read reports a check condition with sense 3/11/00, an unrecovered
    // read error.
    CddaReaderTest()
        : CDRomReaderTest([this](const ScriptedCommand& command, uint8_t* buffer, uint8_t* sense) {
              if (command.cdb[0] != 0x28)
                  return SgResult{};
              for (size_t i = 0; i < command.length; ++i)
                  buffer[i] = static_cast<uint8_t>(i);
              return m_failReads ? crvspti::test::checkCondition(sense, 0x03, 0x11, 0x00) : SgResult{};
          }) {}

    bool m_failReads = false;
};

// With byte swap on, a good read of 2 × 2352 bytes turns bytes 0,1 into 1,0. A failed read leaves
// the drive's bytes unswapped.
TEST_F(CddaReaderTest, SamplesAreSwappedOnlyAfterASuccessfulRead) {
    m_reader.SetCDDACommand(0x28);
    m_reader.SetByteSwap(true);
    int32_t count = 2;
    ASSERT_TRUE(m_reader.ReadCDDA(500, count));
    EXPECT_EQ(m_reader.GetDataBuffer()[0], 1);
    EXPECT_EQ(m_reader.GetDataBuffer()[1], 0);
    EXPECT_EQ(m_drive.log().back().length, 2u * 2352);
    m_failReads = true;
    EXPECT_FALSE(m_reader.ReadCDDA(500, count));
    EXPECT_EQ(m_reader.GetDataBuffer()[0], 0);
    EXPECT_EQ(m_reader.GetDataBuffer()[1], 1);
}

// Each CDDA opcode builds its own CDB for LBA 500 (0x01F4) and 3 sectors. Six-byte 0x08 packs the
// LBA into bytes 1 to 3 and the count into byte 4. READ CD (0xBE) sets 0x04 in byte 1 and 0xF0 in
// byte 9, with the count in byte 8. 0xD4 and 0xD8 put the count in byte 9, and 0x40 carries none.
// Every transfer is 3 × 2352 bytes.
TEST_F(CddaReaderTest, EachCddaCommandHasItsCdb) {
    struct Row {
        uint8_t command;
        std::vector<uint8_t> cdb;
    };
    const Row rows[] = {
        {0x08, {0x08, 0x00, 0x01, 0xF4, 3, 0}},
        {0xBE, {0xBE, 0x04, 0, 0, 0x01, 0xF4, 0, 0, 3, 0xF0, 0, 0}},
        {0xD4, {0xD4, 0, 0, 0, 0x01, 0xF4, 0, 0, 0, 3, 0, 0}},
        {0xD8, {0xD8, 0, 0, 0, 0x01, 0xF4, 0, 0, 0, 3, 0, 0}},
        {0x40, {0x40, 0, 0, 0, 0x01, 0xF4, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        m_drive.log().clear();
        m_reader.SetCDDACommand(row.command);
        int32_t count = 3;
        EXPECT_TRUE(m_reader.ReadCDDA(500, count));
        ASSERT_EQ(m_drive.log().size(), 1u);
        EXPECT_EQ(m_drive.log()[0].cdb, row.cdb) << int(row.command);
        EXPECT_EQ(m_drive.log()[0].length, 3u * 2352);
    }
    // Command 0 selects no CDDA command, so the read fails.
    m_reader.SetCDDACommand(0);
    int32_t count = 1;
    EXPECT_FALSE(m_reader.ReadCDDA(0, count));
}

}  // namespace
}  // namespace drive_commands::test
