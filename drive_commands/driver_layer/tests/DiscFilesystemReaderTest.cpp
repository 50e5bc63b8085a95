// The blank file-system image that erasing writes over the start of a disc:
// an empty ISO 9660 volume from the builder, padded to 512 blocks, which
// isoinfo (genisoimage) reads as a volume of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drive_commands/driver_layer/DiscFilesystemReader.h"
#include "tempFolderTestSupport.h"
#include "vlmx/entryPoints.h"

namespace drive_commands::test {
namespace {

// Checks the blank ISO 9660 image that DiscFilesystemReader builds and serves block by block.
// Create builds the image and Open makes it readable. ReadBlocks copies 2048-byte blocks into the
// caller's buffer and returns how many it copied, clamped at the last block. Destroy makes every
// later Open fail. When isoinfo is present, the image is also written to a file and described by
// that tool.
constexpr size_t kBlock = 2048;

// Collects a command's whole standard output through popen. Output is read in chunks of at most
// 511 characters and joined again. An empty string comes back when popen fails.
std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe))
        output += line;
    if (pipe)
        ::pclose(pipe);
    return output;
}

// The builder reaches the engine's manager once the engine has started.
class DiscFilesystemReaderTest : public testing::Test {
protected:
    DiscFilesystemReaderTest() { EXPECT_NE(VLMX_GetMan(), nullptr); }
};

TEST_F(DiscFilesystemReaderTest, TheEmptyVolumeIsPaddedTo512Blocks) {
    DiscFilesystemReader reader;
    // Before Create there is nothing to read, so even a valid one-block request returns 0.
    EXPECT_EQ(reader.ReadBlocks(0, 1, std::vector<uint8_t>(kBlock).data()), 0);
    ASSERT_TRUE(reader.Create());
    ASSERT_TRUE(reader.Open());
    ASSERT_EQ(reader.BlockCount(), 512);

    // Filling with 0xEE means a block that ReadBlocks failed to write would fail the checks below,
    // most visibly the all-zero check on the last block.
    std::vector<uint8_t> image(512 * kBlock, 0xEE);
    EXPECT_EQ(reader.ReadBlocks(0, 512, image.data()), 512);
    // Block 16 must open with descriptor type 1 followed by the standard identifier "CD001".
    EXPECT_EQ(std::memcmp(image.data() + 16 * kBlock, "\x01" "CD001", 6), 0);
    // The set terminator, type 0xFF, is searched for from block 17 up to block 31. Any other
    // descriptors may come before it, and it must be found before block 32.
    size_t terminator = 17;
    while (terminator < 32 && image[terminator * kBlock] != 0xFF)
        ++terminator;
    ASSERT_LT(terminator, 32u);
    EXPECT_EQ(std::memcmp(image.data() + terminator * kBlock + 1, "CD001", 5), 0);
    // The last of the 512 blocks must be all zero, which shows the volume was padded out to 512
    // blocks.
    EXPECT_TRUE(std::all_of(image.end() - kBlock, image.end(), [](uint8_t byte) { return byte == 0; }));

    std::vector<uint8_t> tail(4 * kBlock);
    // A request of 4 blocks starting at block 510 is clamped to the 2 blocks that remain, 510 and
    // 511.
    EXPECT_EQ(reader.ReadBlocks(510, 4, tail.data()), 2);
    // A start at or past the end, a negative start, a count of zero and a null buffer each read
    // nothing.
    EXPECT_EQ(reader.ReadBlocks(512, 1, tail.data()), 0);
    EXPECT_EQ(reader.ReadBlocks(-1, 1, tail.data()), 0);
    EXPECT_EQ(reader.ReadBlocks(0, 0, tail.data()), 0);
    EXPECT_EQ(reader.ReadBlocks(0, 1, nullptr), 0);

    if (!std::filesystem::exists("/usr/bin/isoinfo"))
        GTEST_SKIP() << "genisoimage is not installed";
    peru::test::TempFolder folder;
    const std::string path = folder.file("blank.iso");
    peru::test::writeFile(path, std::string(image.begin(), image.end()));
    // The 2>&1 brings the tool's own errors into the text shown when the check fails.
    const std::string described = outputOf("/usr/bin/isoinfo -d -i '" + path + "' 2>&1");
    EXPECT_NE(described.find("CD-ROM is in ISO 9660 format"), std::string::npos) << described;
    const std::string listed = outputOf("/usr/bin/isoinfo -f -i '" + path + "' 2>&1");
    // Listing the files of the empty volume must print nothing at all.
    EXPECT_EQ(listed, "") << listed;
}

TEST_F(DiscFilesystemReaderTest, DestroyLeavesNothingToRead) {
    DiscFilesystemReader reader;
    ASSERT_TRUE(reader.Create());
    // Create on its own does not make blocks readable; Open is still needed.
    EXPECT_FALSE(reader.ReadBlocks(0, 1, std::vector<uint8_t>(kBlock).data()));
    ASSERT_TRUE(reader.Open());
    // Destroy is called twice to show that a second call is harmless. After it, Open fails and
    // reads return 0.
    reader.Destroy();
    reader.Destroy();
    EXPECT_FALSE(reader.Open());
    std::vector<uint8_t> block(kBlock);
    EXPECT_EQ(reader.ReadBlocks(0, 1, block.data()), 0);
}

}  // namespace
}  // namespace drive_commands::test
