// Copying tracks of a pressed disc into files and verifying them against
// files, with the ATAPI recorder base on the simulated drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/waveHeader.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"
#include "mixedModeDisc.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;
using D = MixedModeDisc;
using simdrive::Fault;
namespace sense = simdrive::sense;

// Reads a whole file through the test support's readFile and returns its bytes.
Bytes fileBytes(const std::string& path) {
    const std::string text = readFile(path);
    return Bytes(text.begin(), text.end());
}

// A target that reports what the test sets for its free space, or that asks
// the device to cancel at its second write.
class TestTarget : public DC_File {
public:
    // When freeSpace is unset, the file's own answer is used, so only tests that set it see a full
    // disk.
    uint32_t GetFreeSpace() override { return freeSpace ? *freeSpace : DC_File::GetFreeSpace(); }
    bool Write(const void* data, int64_t length) override {
        // The cancel is requested on the second write, but that write still goes through.
        // SaveTrack notices the cancel only afterwards.
        if (cancel && ++writes == 2)
            cancel->RequestCancel();
        return DC_File::Write(data, length);
    }
    std::optional<uint32_t> freeSpace;
    ScsiBaseDevice* cancel = nullptr;
    int writes = 0;
};

class TrackCopyingTest : public testing::Test {
protected:
    TrackCopyingTest() : m_device(GetScsiManager()) {
        // The catalogue supplies the texts GetErrorText answers, and the tests compare against
        // them. In the space message, the two %ld take the KB the track needs and the KB that are
        // free.
        m_drive.writeCatalogue(
            "[ERROR]\nUSER_BREAK=The operation was cancelled.\nFILE_INVALID=The file is not valid.\n"
            "ERR_CW_READERROR=The drive could not read the disc.\n"
            "ERR_CW_VERIFY=The verification of the written data failed.\n"
            "[MESSAGE]\nERR_CW_NOT_ENOUGH_SPACE=Not enough space for %s: the track needs %ld KB, %ld KB are free.\n");
        // Inserts the mixed-mode pressed disc. Track 1 is data and track 3 is audio, as the tests
        // below use them.
        m_drive.drive().insert(D::create(m_drive.root("disc")));
        m_drive.clearUnitAttention();
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    std::string path(const std::string& name) const { return m_drive.root(name); }
    // Saves the track into a new file; answers SaveTrack's status.
    int16_t save(int32_t track, const std::string& name, int32_t blockSize = 2048) {
        TestTarget target;
        EXPECT_TRUE(target.Open(path(name), DC_File::OpenMode::Create, 65536));
        // The target is closed even when SaveTrack fails, so the test can read back whatever was
        // written.
        const int16_t status = m_device.SaveTrack(target, track, blockSize);
        target.Close();
        return status;
    }
    bool verify(int32_t track, const std::string& name, int32_t blockSize = 2048) {
        DC_File source;
        EXPECT_TRUE(source.Open(path(name), DC_File::OpenMode::Read, 65536));
        // The result is VerifyTrack's answer; the reason for a failure is left in the device's
        // error text.
        return m_device.VerifyTrack(source, track, blockSize);
    }
    std::string error() { return m_device.GetErrorText(); }
    // Counts commands of one opcode in the trace. The constructor clears the trace, so attaching
    // is not counted.
    size_t commandsOf(uint8_t opcode) const {
        const std::vector<uint8_t> sent = m_drive.opcodes();
        return static_cast<size_t>(std::count(sent.begin(), sent.end(), opcode));
    }

    SimulatedDriveFixture m_drive;
    Dev_ATAPIRecorder m_device;
};

TEST_F(TrackCopyingTest, ADataTrackRoundTripsThroughAFile) {
    ASSERT_EQ(save(1, "data.iso"), 0);
    // A clean disc has no block replaced.
    EXPECT_EQ(m_device.SubstitutedBlocks(), 0);
    // The last two blocks of the track are left out.
    EXPECT_EQ(fileBytes(path("data.iso")), D::userBytes(m_drive.root("disc"), 0, D::kDataBlocks - 2));
    EXPECT_TRUE(verify(1, "data.iso")) << error();
}

TEST_F(TrackCopyingTest, AChangedByteFailsTheVerify) {
    ASSERT_EQ(save(1, "data.iso"), 0);
    Bytes bytes = fileBytes(path("data.iso"));
    // Flips one bit of byte 17 in block 40; VerifyTrack must catch even this.
    bytes[40 * 2048 + 17] ^= 0x01;
    writeFile(path("data.iso"), std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(verify(1, "data.iso"));
    EXPECT_EQ(error(), "The verification of the written data failed.");
}

TEST_F(TrackCopyingTest, AnAudioTrackIsSavedWithItsWaveHeaderAndVerified) {
    ASSERT_EQ(save(3, "audio.wav"), 0) << error();
    const Bytes bytes = fileBytes(path("audio.wav"));
    ASSERT_GT(bytes.size(), kWaveHeaderSize);
    const uint32_t dataLength = static_cast<uint32_t>(bytes.size() - kWaveHeaderSize);
    WaveHeader header;
    BuildWaveHeader(header, dataLength);
    // A header rebuilt for the data length found in the file must equal the file's first bytes.
    // This shows that the saved header carries the true data length.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kWaveHeaderSize), Bytes(header.begin(), header.end()));
    EXPECT_EQ(dataLength % 2352, 0u);
    // The audio data is whole 2352-byte sectors and, as with data, at most two fewer than the
    // track holds.
    EXPECT_LE(dataLength / 2352, static_cast<uint32_t>(D::kAudioBlocks - 2));
    EXPECT_EQ(Bytes(bytes.begin() + kWaveHeaderSize, bytes.end()),
              D::rawBytes(m_drive.root("disc"), D::kAudioStart, dataLength / 2352, 0, 2352));
    // Drives of the CD-DA command read audio with it.
    m_device.SetDriverNumber(21);
    EXPECT_TRUE(verify(3, "audio.wav")) << error();
}

// The generic model reads audio as 2352-byte sectors, which this base asks
// for as Mode 2 sectors: the drive refuses every attempt.
TEST_F(TrackCopyingTest, AnAudioReadRefusedTwentyOneTimesIsAReadError) {
    ASSERT_EQ(save(3, "audio.wav"), 0) << error();
    // The fixture's recorder keeps the default driver number 999 here, not the 21 used for CD-DA
    // reads.
    ASSERT_EQ(m_device.GetDriverNumber(), 999);
    m_drive.drive().clearTrace();
    EXPECT_FALSE(verify(3, "audio.wav"));
    EXPECT_EQ(error(), "The drive could not read the disc.");
    // Every 0xBE is refused; the verify gives up after 21 of them and reports a read error.
    EXPECT_EQ(commandsOf(0xBE), 21u);
}

// The header for 848 sectors of 2352 bytes is compared byte for byte against a fixed layout.
TEST(WaveHeaderTest, HoldsTheFieldsOfSixteenBitStereoAt44100Hz) {
    WaveHeader header;
    BuildWaveHeader(header, 848 * 2352);
    const Bytes expected = {'R', 'I', 'F', 'F', 0x24, 0x6F, 0x1E, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't',
                            ' ', 16,  0,    0,    0,    1,   0,   2,   0,   0x44, 0xAC, 0, 0, 0x10, 0xB1,
                            2,   0,   4,    0,    16,   0,   'd', 'a', 't', 'a',  0x00, 0x6F, 0x1E, 0x00};
    EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
}

TEST_F(TrackCopyingTest, AnUnreadableStartIsReplacedByZerosAndCounted) {
    // Every 0x28 fails with an unrecovered read error, so the blocks of the first read become
    // zeros.
    m_drive.drive().addFault(Fault::senseOn(0x28, sense::kUnrecoveredReadError));
    ASSERT_EQ(save(1, "data.iso"), 0);
    EXPECT_EQ(m_device.SubstitutedBlocks(), 16);
    // The track is saved as 94 blocks. The 16 blocks of the first read are zeros and are counted,
    // while the other 78 come from the disc.
    EXPECT_NE(error().find("16 of 94 blocks could not be read and were replaced"), std::string::npos) << error();
    const Bytes bytes = fileBytes(path("data.iso"));
    Bytes expected(16 * 2048, 0);
    const Bytes rest = D::userBytes(m_drive.root("disc"), 16, D::kDataBlocks - 2 - 16);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bytes, expected);
}

TEST_F(TrackCopyingTest, AnUnreadableBlockNearTheEndKeepsThePreviousDataAndIsCounted) {
    // The fault is bound to LBA 90, so only a read that covers block 90 fails.
    m_drive.drive().addFault(Fault::senseOn(0x28, sense::kUnrecoveredReadError, 1, 0).onLbas(90, 90));
    ASSERT_EQ(save(1, "data.iso"), 0);
    EXPECT_EQ(m_device.SubstitutedBlocks(), 1);
    EXPECT_NE(error().find("1 of 94 blocks could not be read"), std::string::npos) << error();
    const Bytes bytes = fileBytes(path("data.iso"));
    ASSERT_EQ(bytes.size(), 94u * 2048);
    // Block 90 holds a copy of block 89, because the buffer still held the previous block when the
    // read failed.
    EXPECT_EQ(Bytes(bytes.begin() + 90 * 2048, bytes.begin() + 91 * 2048),
              Bytes(bytes.begin() + 89 * 2048, bytes.begin() + 90 * 2048));
}

TEST_F(TrackCopyingTest, ATargetThatIsNotOpenIsInvalid) {
    DC_File target;
    EXPECT_EQ(m_device.SaveTrack(target, 1, 2048), -1);
    EXPECT_EQ(error(), "The file is not valid.");
    // The unopened target is refused before any command goes to the drive.
    EXPECT_TRUE(m_drive.opcodes().empty());
}

TEST_F(TrackCopyingTest, ATargetOnAFullDiskGetsTheSpaceMessageAndNothingWritten) {
    TestTarget target;
    ASSERT_TRUE(target.Open(path("data.iso"), DC_File::OpenMode::Create, 65536));
    // The track needs 94 blocks * 2 KB = 188 KB, far more than the 10 KB reported here.
    target.freeSpace = 10 * 1024;
    EXPECT_EQ(m_device.SaveTrack(target, 1, 2048), -1);
    EXPECT_EQ(error(), "Not enough space for " + std::string(target.GetName()) + ": the track needs 188 KB, 10 KB are free.");
    target.Close();
    // The space check comes before any write, so the target stays empty.
    EXPECT_TRUE(fileBytes(path("data.iso")).empty());
}

TEST_F(TrackCopyingTest, ACancelledCopyRemovesTheTarget) {
    TestTarget target;
    ASSERT_TRUE(target.Open(path("data.iso"), DC_File::OpenMode::Create, 65536));
    target.cancel = &m_device;
    EXPECT_EQ(m_device.SaveTrack(target, 1, 2048), -1);
    EXPECT_EQ(error(), "The operation was cancelled.");
    // After a cancel, SaveTrack deletes the partly written target.
    EXPECT_FALSE(std::filesystem::exists(path("data.iso")));
}

// A source that asks the device to cancel at its second read.
class CancellingSource : public DC_File {
public:
    bool Read(void* buffer, int64_t length) override {
        // The cancel comes on the second read, after the first chunk has already been compared.
        if (++reads == 2)
            device->RequestCancel();
        return DC_File::Read(buffer, length);
    }
    ScsiBaseDevice* device = nullptr;
    int reads = 0;
};

TEST_F(TrackCopyingTest, ACancelledVerifyAnswersUserBreak) {
    ASSERT_EQ(save(1, "data.iso"), 0);
    CancellingSource source;
    source.device = &m_device;
    ASSERT_TRUE(source.Open(path("data.iso"), DC_File::OpenMode::Read, 65536));
    EXPECT_FALSE(m_device.VerifyTrack(source, 1, 2048));
    EXPECT_EQ(error(), "The operation was cancelled.");
}

struct ShortSource {
    const char* name;
    size_t bytes;
    bool verified;
    // This is the number of 0x28 reads the disc is expected to receive for this size.
    size_t readsOfTheDisc;
};

class ShortSourceTest : public TrackCopyingTest, public testing::WithParamInterface<ShortSource> {};

// The last four blocks of a source are never compared, so a source of four
// blocks or fewer has nothing to verify and is refused.
TEST_P(ShortSourceTest, FourBlocksOrFewerAreInvalid) {
    const ShortSource& row = GetParam();
    // The source is the first row.bytes bytes of the disc's own first six blocks, so whatever is
    // compared matches.
    writeFile(path("short.iso"), std::string(reinterpret_cast<const char*>(D::userBytes(m_drive.root("disc"), 0, 6).data()),
                                             row.bytes));
    m_drive.drive().clearTrace();
    EXPECT_EQ(verify(1, "short.iso"), row.verified) << error();
    if (!row.verified) {
        EXPECT_EQ(error(), "The file is not valid.");
    }
    // Five or six blocks leave one or two blocks to compare, which one read covers.
    EXPECT_EQ(commandsOf(0x28), row.readsOfTheDisc);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortSourceTest,
                         testing::Values(ShortSource{"Empty", 0, false, 0}, ShortSource{"OneBlock", 2048, false, 0},
                                         ShortSource{"FourBlocks", 4 * 2048, false, 0},
                                         ShortSource{"FourAndAHalf", 4 * 2048 + 1024, false, 0},
                                         ShortSource{"FiveBlocks", 5 * 2048, true, 1},
                                         ShortSource{"SixBlocks", 6 * 2048, true, 1}),
                         [](const testing::TestParamInfo<ShortSource>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
