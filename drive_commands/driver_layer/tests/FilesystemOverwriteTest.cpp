// The quick erase of a random-writable disc: the empty file-system image over
// the start of a simulated DVD-RAM, never past the end of track 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/filesystemOverwrite.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

// Bytes per block of the simulated DVD-RAM. It is used for image sizes, offsets into the user data
// and the block size reported by the extent stub.
constexpr int64_t kBlock = 2048;

// The table stubs are plain functions and cannot reach the fixture, so each test sets this extent
// end before calling OverwriteFilesystem.
int64_t g_extentEnd = 0;
// Counts FinishRandomWrite calls; insert resets it to 0.
int g_flushes = 0;

// Reports track 1 as starting at block 0 (the zeroed fields) and ending at g_extentEnd, with
// 2048-byte blocks.
bool extentOfTrackOne(MediumContext*, vlmx::IInterface*, TrackExtent* extent) {
    *extent = {};
    extent->size = extent->end = g_extentEnd;
    extent->blockSize = kBlock;
    return true;
}

// WRITE(10) from the transfer buffer, as the table's write loop sends it.
bool writeTen(MediumContext* medium, int32_t address, int32_t blocks, int32_t blockSize, int32_t) {
    uint8_t cdb[10] = {0x2A};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(address));
    WriteBigEndian16(cdb + 7, static_cast<uint32_t>(blocks));
    return SendCommand(medium->drive, cdb, 10, static_cast<uint32_t>(blocks * blockSize), kDataOut);
}

// Returns success without sending anything.
bool speedsSet(MediumContext*, vlmx::IInterface*, int32_t, int32_t) {
    return true;
}

// Counts the end of the random write instead of sending a command.
bool flushed(MediumContext*) {
    ++g_flushes;
    return true;
}

// The user pointer is the std::vector<double> the test passes. Each reported value is appended.
void recordProgress(void* values, double value) {
    static_cast<std::vector<double>*>(values)->push_back(value);
}

class FilesystemOverwriteTest : public testing::Test {
protected:
    // An empty image name gives a DVD-RAM whose formatting is cleared to unformatted with 0
    // blocks. Otherwise the medium is built from the image file.
    MediumContext* insert(const std::string& image) {
        m_folder = m_drive.root("medium");
        DriveContext* context = insertAndOpen(
            m_drive, image.empty() ? editedMedium(m_folder, simdrive::Profile::DvdRam,
                                                  [](simdrive::MediumState& state) {
                                                      state.formatting.formatted = false;
                                                      state.formatting.blocks = 0;
                                                  })
                                   : simdrive::Medium::createFromImage(m_folder, simdrive::Profile::DvdRam, image));
        EXPECT_NE(context, nullptr);
        if (!context)
            return nullptr;
        // Picks the opened medium context that uses the DVD-RAM table.
        MediumContext* medium = *std::find_if(context->media.begin(), context->media.end(), [](MediumContext* m) {
            return m && m->table == &kMmcDvdRamTable;
        });
        // Copies the DVD-RAM table and replaces four entries with the stubs above, so every other
        // operation stays as the driver defines it. The copy must outlive the medium, which is why
        // it is a fixture member.
        m_table = kMmcDvdRamTable;
        m_table.GetTrackExtent = extentOfTrackOne;
        m_table.WriteBlocks = writeTen;
        m_table.SetSpeeds = speedsSet;
        m_table.FinishRandomWrite = flushed;
        medium->table = &m_table;
        g_flushes = 0;
        return medium;
    }
    // A disc holding 1000 blocks of 5Ah (or an unformatted one for no image).
    std::string dataImage() {
        const std::string path = m_drive.root("data.iso");
        // 1000 blocks of 2048 bytes, 2,048,000 bytes in all, each 5Ah, so any block the erase did
        // not touch still reads 5Ah.
        std::ofstream(path, std::ios::binary) << std::string(1000 * kBlock, '\x5A');
        return path;
    }
    std::vector<char> userData() {
        // Ejects the medium before reading its user data file from the medium folder.
        m_drive.drive().eject();
        std::ifstream in(m_folder + "/" + simdrive::Medium::kUserDataFile, std::ios::binary);
        std::vector<char> data(1000 * kBlock);
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        // A file shorter than 1000 blocks leaves a shorter vector, which the size asserts in the
        // tests catch.
        data.resize(static_cast<size_t>(in.gcount()));
        return data;
    }
    // The highest block the drive was asked to write, plus one.
    int64_t writtenEnd() {
        // Takes the largest lba plus blocks over all WRITE(10) entries. A write of 32 blocks at
        // 480 gives 512, and fields missing from an entry count as 0.
        int64_t end = 0;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == 0x2A)
                end = std::max(end, entry.lba.value_or(0) + entry.blocks.value_or(0));
        return end;
    }

    OpenedDriveFixture m_drive;
    MediumOperationTable m_table;
    std::string m_folder;
};

TEST(BlocksBeforeEnd, NeverPassTheEndNorGoBelowZero) {
    struct Case {
        int64_t address;
        int32_t count;
        int64_t end;
        int32_t expected;
    };
    // From 288 with 32 blocks and the end at 300, only 300 - 288 = 12 fit. An address at or past
    // the end gives 0, and an end far beyond leaves the full count of 32.
    for (const Case& c : {Case{0, 32, 1000, 32}, Case{288, 32, 300, 12}, Case{300, 32, 300, 0},
                          Case{400, 32, 300, 0}, Case{256, 32, 2000000, 32}})
        EXPECT_EQ(BlocksBeforeEnd(c.address, c.count, c.end), c.expected) << c.address << " " << c.end;
}

TEST_F(FilesystemOverwriteTest, TheEmptyImageGoesOverTheStartOfTheDisc) {
    MediumContext* medium = insert(dataImage());
    ASSERT_NE(medium, nullptr);
    g_extentEnd = 1000;
    std::vector<double> progress;
    // The 0.9 to 1.0 range shows up as percentages, so the first value is above 90 and the last at
    // most 100.
    ASSERT_TRUE(OverwriteFilesystem(medium, nullptr, recordProgress, &progress, 0.9, 1.0));
    // The empty image spans 512 blocks. It is written whole because track 1 ends at 1000.
    EXPECT_EQ(writtenEnd(), 512);
    // One FinishRandomWrite after the writes.
    EXPECT_EQ(g_flushes, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 90.0);
    EXPECT_LE(progress.back(), 100.0);
    const std::vector<char> data = userData();
    ASSERT_EQ(data.size(), static_cast<size_t>(1000 * kBlock));
    // The volume descriptor of the empty file system, the zero padding up to
    // 512 blocks, and the old data after it.
    EXPECT_EQ(std::string(data.data() + 16 * kBlock, 6), std::string("\x01" "CD001", 6));
    EXPECT_TRUE(std::all_of(data.begin() + 500 * kBlock, data.begin() + 512 * kBlock, [](char c) { return c == 0; }));
    // Block 512, just past the image, keeps the old data.
    EXPECT_EQ(data[512 * kBlock], '\x5A');
}

TEST_F(FilesystemOverwriteTest, AShortTrackIsWrittenOnlyUpToItsEnd) {
    MediumContext* medium = insert(dataImage());
    ASSERT_NE(medium, nullptr);
    g_extentEnd = 300;
    // With track 1 ending at 300, the 512-block image is cut at 300, as BlocksBeforeEnd(…, 300)
    // yields. No progress callback is given.
    ASSERT_TRUE(OverwriteFilesystem(medium, nullptr, nullptr, nullptr, 0, 1));
    EXPECT_EQ(writtenEnd(), 300);
    const std::vector<char> data = userData();
    ASSERT_EQ(data.size(), static_cast<size_t>(1000 * kBlock));
    // Block 300 is the first block past the track and is left unchanged.
    EXPECT_EQ(data[300 * kBlock], '\x5A');
}

TEST_F(FilesystemOverwriteTest, AnUnformattedDiscNeedsNoWrite) {
    // An unformatted DVD-RAM counts as already erased: the call succeeds with no write and no
    // FinishRandomWrite.
    MediumContext* medium = insert("");
    ASSERT_NE(medium, nullptr);
    g_extentEnd = 1000;
    EXPECT_TRUE(OverwriteFilesystem(medium, nullptr, nullptr, nullptr, 0, 1));
    EXPECT_EQ(writtenEnd(), 0);
    EXPECT_EQ(g_flushes, 0);
}

TEST_F(FilesystemOverwriteTest, AFailedWriteFailsTheEraseWithoutEndingIt) {
    MediumContext* medium = insert(dataImage());
    ASSERT_NE(medium, nullptr);
    g_extentEnd = 1000;
    // A WRITE(10) fails with an invalid-address sense during the erase.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x2A, simdrive::sense::kInvalidAddressForWrite, 2));
    EXPECT_FALSE(OverwriteFilesystem(medium, nullptr, nullptr, nullptr, 0, 1));
    // No FinishRandomWrite follows a failed write.
    EXPECT_EQ(g_flushes, 0);
}

}  // namespace
}  // namespace drive_commands::test
