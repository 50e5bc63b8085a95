// Writing a track step by step with the ATAPI recorder base on a blank CD-R
// of the simulated drive, then copying and verifying it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/waveHeader.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A global, because keepProgress is a plain function with no context. The fixture clears it for
// each test.
std::vector<int32_t> g_progress;

void keepProgress(int32_t percent) {
    g_progress.push_back(percent);
}

// Keeps the last flag of every Write_1.
class RecordingRecorder : public Dev_ATAPIRecorder {
public:
    using Dev_ATAPIRecorder::Dev_ATAPIRecorder;
    // Records whether each call carries the last flag, then passes it on unchanged.
    int16_t Write_1(int32_t lba, int16_t count, int32_t last, int32_t blockSize) override {
        lastFlags.push_back(last != 0);
        return Dev_ATAPIRecorder::Write_1(lba, count, last, blockSize);
    }
    std::vector<bool> lastFlags;
    // Counts progress reports for cancelAtSecondReport.
    int reports = 0;
};

class TrackWritingTest : public testing::Test {
protected:
    TrackWritingTest() : m_device(GetScsiManager()) {
        m_drive.writeCatalogue("[ERROR]\nUSER_BREAK=The operation was cancelled.\n"
                               "[MESSAGE]\nERR_CW_BLOCKS_WRITTEN=%ld blocks written.\n");
        m_drive.insert(simdrive::Profile::CdR);
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
        g_progress.clear();
        // The same per-block pattern as in the other tests, so a block at the wrong LBA fails the
        // comparison.
        for (size_t i = 0; i < m_data.size(); ++i)
            m_data[i] = static_cast<uint8_t>(i * 7 / 2048 + i);
    }
    // Writes the data as a Mode 1 track of 32 blocks in two halves.
    void writeTrack(int32_t flags) {
        // BeginTrack prepares a 32-block track; keepProgress receives a percentage after each
        // Write.
        ASSERT_TRUE(m_device.BeginTrack(32, 1, 1, 0, 0, flags, keepProgress));
        for (size_t half = 0; half < 2; ++half)
            ASSERT_TRUE(m_device.Write(m_data.data() + half * 16 * 2048, 16 * 2048)) << m_device.GetErrorText();
    }
    std::vector<Bytes> cdbs(uint8_t opcode) const { return m_drive.cdbs(opcode); }

    SimulatedDriveFixture m_drive;
    RecordingRecorder m_device;
    Bytes m_data = Bytes(32 * 2048);
};

TEST_F(TrackWritingTest, ATrackWrittenStepByStepIsVerifiedAndCopied) {
    writeTrack(0);
    // The two halves go out as WRITE(12) at LBA 0 and LBA 16, each with a count of 16.
    EXPECT_EQ(cdbs(0xAA), (std::vector<Bytes>{{0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0},
                                              {0xAA, 0, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0}}));
    // The progress is 16 of 32 blocks, which is 50, then 32 of 32, which is 100.
    EXPECT_EQ(g_progress, (std::vector<int32_t>{50, 100}));
    ASSERT_TRUE(m_device.EndTrack(1, 0, 1));
    // EndTrack leaves the written block count in the error text, formatted by the catalogue.
    EXPECT_STREQ(m_device.GetErrorText(), "32 blocks written.");
    ASSERT_EQ(m_device.Fixation(0, 0, 0, 1), 0);

    const std::string file = m_drive.root("track.iso");
    writeFile(file, std::string(m_data.begin(), m_data.end()));
    DC_File source;
    ASSERT_TRUE(source.Open(file, DC_File::OpenMode::Read, 65536));
    EXPECT_TRUE(m_device.VerifyTrack(source, 1, 2048)) << m_device.GetErrorText();

    DC_File target;
    ASSERT_TRUE(target.Open(m_drive.root("copy.iso"), DC_File::OpenMode::Create, 65536));
    ASSERT_EQ(m_device.SaveTrack(target, 1, 2048), 0) << m_device.GetErrorText();
    target.Close();
    const std::string copy = readFile(m_drive.root("copy.iso"));
    // The copy is two blocks shorter than the track's recorded length, as with the pressed disc.
    ASSERT_EQ(copy.size(), static_cast<size_t>(m_device.GetTrackRecord().length - 2) * 2048);
    EXPECT_EQ(copy, std::string(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(copy.size())));
}

struct LastFlagRow {
    int32_t flags;
    // The last flag expected from each of the two Write_1 calls, in order.
    std::vector<bool> lastFlags;
    int reports = 0;
};

class LastFlagTest : public TrackWritingTest, public testing::WithParamInterface<LastFlagRow> {};

TEST_P(LastFlagTest, TheBlockThatCompletesTheTrackIsMarkedLastUnlessFlagBitOneIsSet) {
    writeTrack(GetParam().flags);
    EXPECT_EQ(m_device.lastFlags, GetParam().lastFlags);
}

INSTANTIATE_TEST_SUITE_P(Flags, LastFlagTest,
                         testing::Values(LastFlagRow{0, {false, true}}, LastFlagRow{2, {false, false}},
                                         LastFlagRow{1, {false, true}}),
                         [](const testing::TestParamInfo<LastFlagRow>& info) {
                             // Names each instance by its flags value, such as Flags2.
                             return "Flags" + std::to_string(info.param.flags);
                         });

TEST_F(TrackWritingTest, ACancelStopsTheNextWriteBeforeItIsSent) {
    ASSERT_TRUE(m_device.BeginTrack(32, 1, 1, 0, 0, 0, keepProgress));
    m_device.RequestCancel();
    EXPECT_FALSE(m_device.Write(m_data.data(), 16 * 2048));
    EXPECT_STREQ(m_device.GetErrorText(), "The operation was cancelled.");
    EXPECT_TRUE(cdbs(0xAA).empty());
    // A cancel before the first Write sends no WRITE(12) and reports no progress.
    EXPECT_TRUE(g_progress.empty());
}

TEST_F(TrackWritingTest, AWriteOfPartBlocksIsRefusedBeforeItIsSent) {
    ASSERT_TRUE(m_device.BeginTrack(32, 1, 1, 0, 0, 0, keepProgress));
    // 2148 bytes is not a whole number of 2048-byte blocks, so Write refuses it before sending
    // anything.
    EXPECT_FALSE(m_device.Write(m_data.data(), 2048 + 100));
    EXPECT_TRUE(cdbs(0xAA).empty());
}

// A source of 100 blocks: three full chunks of 27 and one of 19.
class WriteFromSourceTest : public TrackWritingTest {
protected:
    WriteFromSourceTest() {
        m_drive.writeCatalogue("[ERROR]\nUSER_BREAK=The operation was cancelled.\n"
                               "ERR_CW_FILE_ACCESS=The file could not be accessed.\n"
                               "[MESSAGE]\nERR_CW_BLOCKS_WRITTEN=%ld blocks written.\n");
        // 100 blocks with a different per-block pattern (13 instead of 7), written to source.iso
        // and opened from its start.
        m_data.resize(100 * 2048);
        for (size_t i = 0; i < m_data.size(); ++i)
            m_data[i] = static_cast<uint8_t>(i * 13 / 2048 + i);
        writeFile(m_drive.root("source.iso"), std::string(m_data.begin(), m_data.end()));
        EXPECT_TRUE(m_source.Open(m_drive.root("source.iso"), DC_File::OpenMode::Read, 65536));
    }
    DC_File m_source;
};

TEST_F(WriteFromSourceTest, TheSourceIsWrittenInChunksAndVerified) {
    ASSERT_EQ(m_device.WriteFromSource(m_source, 1, 2048, 1, 0, 0, 0, keepProgress), 0) << m_device.GetErrorText();
    EXPECT_STREQ(m_device.GetErrorText(), "100 blocks written.");
    std::vector<Bytes> writes = cdbs(0xAA);
    // 100 blocks go out as 27 + 27 + 27 + 19, at LBAs 0, 27, 54 and 81.
    EXPECT_EQ(writes, (std::vector<Bytes>{{0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0},
                                          {0xAA, 0, 0, 0, 0, 27, 0, 0, 0, 27, 0, 0},
                                          {0xAA, 0, 0, 0, 0, 54, 0, 0, 0, 27, 0, 0},
                                          {0xAA, 0, 0, 0, 0, 81, 0, 0, 0, 19, 0, 0}}));
    // Only the final chunk of 19 blocks carries the last flag.
    EXPECT_EQ(m_device.lastFlags, (std::vector<bool>{false, false, false, true}));
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back(), 0);
    // WriteFromSource closes the track itself, which shows as two 0x35 commands, as with
    // CloseTrack.
    EXPECT_EQ(cdbs(0x35).size(), 2u);
    ASSERT_EQ(m_device.Fixation(0, 0, 0, 1), 0);
    DC_File source;
    ASSERT_TRUE(source.Open(m_drive.root("source.iso"), DC_File::OpenMode::Read, 65536));
    EXPECT_TRUE(m_device.VerifyTrack(source, 1, 2048)) << m_device.GetErrorText();
}

TEST_F(WriteFromSourceTest, ASourceAtItsEndIsAFileAccessError) {
    ASSERT_TRUE(m_source.SeekToEnd());
    // With nothing left to read, the call fails before any command is sent.
    EXPECT_EQ(m_device.WriteFromSource(m_source, 1, 2048, 1, 0, 0, 0, keepProgress), -1);
    EXPECT_STREQ(m_device.GetErrorText(), "The file could not be accessed.");
    EXPECT_TRUE(m_drive.opcodes().empty());
}

// An audio track written from a WAV file past its header, verified against
// the file and saved back into one.
TEST_F(WriteFromSourceTest, AnAudioTrackRoundTripsThroughWaveFiles) {
    Bytes samples(40 * 2352);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i * 5 / 2352 + i);
    WaveHeader header;
    BuildWaveHeader(header, static_cast<uint32_t>(samples.size()));
    std::string wave(header.begin(), header.end());
    wave.append(samples.begin(), samples.end());
    writeFile(m_drive.root("in.wav"), wave);
    DC_File source;
    ASSERT_TRUE(source.Open(m_drive.root("in.wav"), DC_File::OpenMode::Read, 65536));
    // Writing starts after the header, so only the 40 sectors of samples go to the disc.
    ASSERT_TRUE(source.Seek(kWaveHeaderSize, 0));
    ASSERT_EQ(m_device.WriteFromSource(source, 1, 2352, 0, 0, 0, 0, keepProgress), 0) << m_device.GetErrorText();
    // The 40 sectors of 2352 bytes go out in two WRITE(12) commands.
    EXPECT_EQ(cdbs(0xAA).size(), 2u);
    ASSERT_EQ(m_device.Fixation(0, 0, 0, 1), 0);

    // Drives of the CD-DA command read audio with it.
    m_device.SetDriverNumber(21);
    DC_File check;
    ASSERT_TRUE(check.Open(m_drive.root("in.wav"), DC_File::OpenMode::Read, 65536));
    // The verify gets the whole WAV file, header included, with a block size of 2048.
    EXPECT_TRUE(m_device.VerifyTrack(check, 1, 2048)) << m_device.GetErrorText();
    DC_File target;
    ASSERT_TRUE(target.Open(m_drive.root("out.wav"), DC_File::OpenMode::Create, 65536));
    ASSERT_EQ(m_device.SaveTrack(target, 1, 2048), 0) << m_device.GetErrorText();
    target.Close();
    const std::string saved = readFile(m_drive.root("out.wav"));
    ASSERT_GE(saved.size(), kWaveHeaderSize);
    const size_t dataLength = saved.size() - kWaveHeaderSize;
    BuildWaveHeader(header, static_cast<uint32_t>(dataLength));
    EXPECT_EQ(saved.substr(0, kWaveHeaderSize), std::string(header.begin(), header.end()));
    EXPECT_GT(dataLength, 0u);
    // The saved samples must equal the first dataLength bytes of the samples written.
    EXPECT_EQ(saved.substr(kWaveHeaderSize), wave.substr(kWaveHeaderSize, dataLength));
}

// Set at the start of the test; the callback has no other way to reach the device.
RecordingRecorder* g_cancelled = nullptr;

void cancelAtSecondReport(int32_t) {
    // The second progress report requests the cancel, so at least one chunk has already been
    // written.
    if (++g_cancelled->reports == 2)
        g_cancelled->RequestCancel();
}

TEST_F(WriteFromSourceTest, ACancelClosesTheTrackAndKeepsUserBreak) {
    g_cancelled = &m_device;
    EXPECT_EQ(m_device.WriteFromSource(m_source, 1, 2048, 1, 0, 0, 0, cancelAtSecondReport), -1);
    EXPECT_STREQ(m_device.GetErrorText(), "The operation was cancelled.");
    EXPECT_EQ(m_device.GetStatus(), -1);
    EXPECT_LT(cdbs(0xAA).size(), 4u);
    // Even after a cancel, the track is closed with its two 0x35 commands.
    EXPECT_EQ(cdbs(0x35).size(), 2u);
}

TEST_F(WriteFromSourceTest, ARefusedWriteFailsAndStillClosesTheTrack) {
    // The fault makes a write fail; the trace shows that two WRITE(12) were sent.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xAA, simdrive::sense::kWriteError, 2, 0));
    EXPECT_EQ(m_device.WriteFromSource(m_source, 1, 2048, 1, 0, 0, 0, keepProgress), -1);
    // The error text carries the opcode and sense code of the failed write in its support info.
    EXPECT_NE(std::string(m_device.GetErrorText()).find("(support info: aa, 0c, 00 )"), std::string::npos)
        << m_device.GetErrorText();
    EXPECT_EQ(cdbs(0xAA).size(), 2u);
    // The track is still closed after the failed write.
    EXPECT_EQ(cdbs(0x35).size(), 2u);
}

}  // namespace
}  // namespace drive_commands::test
