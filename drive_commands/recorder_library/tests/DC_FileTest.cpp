// The buffered file at the root of the device classes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/DC_File.h"

namespace drive_commands::test {
namespace {

// Each test gets its own temporary folder. m_folder is declared before m_path because members are
// initialized in declaration order, and m_path is built from it.
class DC_FileTest : public testing::Test {
protected:
    TempFolder m_folder;
    std::string m_path = m_folder.file("image.bin");
};

// With a 4-byte buffer, ten bytes fill two whole buffers, which reach the disk as 8 bytes, and
// WriteCount rises by one. The last 2 bytes stay buffered until Close writes them without padding.
TEST_F(DC_FileTest, WritesThroughFullBuffersAndCutsThePaddingOnClose) {
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Create, 4));
    const uint64_t writes = DC_File::WriteCount();
    ASSERT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(DC_File::WriteCount(), writes + 1);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(std::filesystem::file_size(m_path), 8u) << "two full buffers";
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(readFile(m_path), "0123456789");
}

// Reading 100 bytes from a 40-byte file succeeds: the 60 bytes past the end come back as zeros,
// and the size stays 40.
TEST_F(DC_FileTest, BytesPastTheEndReadAsZeros) {
    writeFile(m_path, std::string(40, 'x'));
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Read, 16));
    std::vector<uint8_t> data(100, 0xEE);
    ASSERT_TRUE(file.Read(data.data(), 100));
    EXPECT_EQ(std::count(data.begin(), data.begin() + 40, 'x'), 40);
    EXPECT_EQ(std::count(data.begin() + 40, data.end(), 0), 60);
    EXPECT_EQ(file.GetSize(), 40u);
}

// Opening read-write and only reading must leave the file's length and content unchanged on Close.
TEST_F(DC_FileTest, ClosingAFileThatWasOnlyReadKeepsItsLength) {
    writeFile(m_path, std::string(100, 'y'));
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::ReadWrite, 4096));
    char data[10];
    ASSERT_TRUE(file.Read(data, sizeof data));
    file.Close();
    EXPECT_EQ(readFile(m_path), std::string(100, 'y'));
}

// Tell reports the caller's logical position, not how far the 64-byte buffered read went. Origin 0
// counts from the start and origin 1 from the current position: −20 from 70 gives 50.
TEST_F(DC_FileTest, TellAnswersTheLogicalPositionWhileReading) {
    writeFile(m_path, std::string(100, 'z'));
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Read, 64));
    char data[10];
    ASSERT_TRUE(file.Read(data, sizeof data));
    EXPECT_EQ(file.Tell(), 10);
    ASSERT_TRUE(file.Seek(70, 0));
    EXPECT_EQ(file.Tell(), 70);
    ASSERT_TRUE(file.Seek(-20, 1));
    EXPECT_EQ(file.Tell(), 50);
    ASSERT_TRUE(file.SeekToEnd());
    EXPECT_EQ(file.Tell(), 100);
}

// With an 8-byte buffer, the 2 bytes written after Seek(10) replace bytes 10 and 11 and keep the
// other 18.
TEST_F(DC_FileTest, WritesAfterASeekLandWhereTheSeekPointed) {
    writeFile(m_path, std::string(20, '.'));
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::ReadWrite, 8));
    ASSERT_TRUE(file.Seek(10, 0));
    ASSERT_TRUE(file.Write("AB", 2));
    file.Close();
    EXPECT_EQ(readFile(m_path), std::string(10, '.') + "AB" + std::string(8, '.'));
}

// ReadChunk answers a pointer to the next count bytes. 200 is accepted though the buffer holds
// 128, while 65536 and −1 both answer null.
TEST_F(DC_FileTest, ChunksAreAtMost65535Bytes) {
    writeFile(m_path, std::string(300, 'c'));
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Read, 128));
    const uint8_t* chunk = file.ReadChunk(200);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk[199], 'c');
    EXPECT_EQ(file.ReadChunk(65536), nullptr);
    EXPECT_EQ(file.ReadChunk(-1), nullptr);
}

// A file that was never opened fails every call, and Tell answers −1.
TEST_F(DC_FileTest, AClosedFileRefusesEverything) {
    DC_File file;
    char data[4];
    EXPECT_FALSE(file.Read(data, 4));
    EXPECT_FALSE(file.Write(data, 4));
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_EQ(file.Tell(), -1);
    // An empty path or a missing file cannot be opened for reading.
    EXPECT_FALSE(file.Open("", DC_File::OpenMode::Read, 16));
    EXPECT_FALSE(file.Open(m_folder.file("missing"), DC_File::OpenMode::Read, 16));
}

// Remove works on a file that is still open and deletes it from disk.
TEST_F(DC_FileTest, RemoveDeletesTheFile) {
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Create, 16));
    EXPECT_TRUE(file.Remove());
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

// A leading dot marks the file hidden, and the file has a time above 0 seconds. A folder reports
// size 0, and an empty or missing path answers false.
TEST_F(DC_FileTest, FileInfoDescribesFilesAndFolders) {
    std::ofstream(m_folder.file(".hidden"), std::ios::binary) << "abc";
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(m_folder.file(".hidden"), info));
    EXPECT_FALSE(info.isDirectory);
    EXPECT_EQ(info.size, 3u);
    EXPECT_TRUE(info.hidden);
    EXPECT_GT(info.time.Seconds(), 0);
    ASSERT_TRUE(GetFileInfo(m_folder.path().string(), info));
    EXPECT_TRUE(info.isDirectory);
    EXPECT_EQ(info.size, 0u);
    EXPECT_FALSE(GetFileInfo("", info));
    EXPECT_FALSE(GetFileInfo(m_folder.file("missing"), info));
}

// GetFreeBytes on a path that does not exist yet reports the same space as the open file's volume.
TEST_F(DC_FileTest, FreeSpaceIsThatOfTheFilesVolume) {
    DC_File file;
    ASSERT_TRUE(file.Open(m_path, DC_File::OpenMode::Create, 16));
    EXPECT_GT(file.GetFreeSpace(), 0u);
    EXPECT_EQ(GetFreeBytes(m_folder.file("not/yet/there")), file.GetFreeSpace());
}

}  // namespace
}  // namespace drive_commands::test
