/*
 * Builds whole UDF volumes through CVolumeFixture for eight combinations of revision, partition
 * type, alignment and access type. It finalises each one and checks the image in two ways: with
 * CUdfImageReader, which parses it separately, and with the udfinfo tool when that is installed.
 * The round-trip test checks that both anchors and both sequences agree and that file contents and
 * entry kinds match the revision. It also checks unique IDs, integrity counters, the recognition
 * sequence and the metadata partition's files. caseName gives each instance a readable name.
 */
#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/IDirectory.h"
#include "disc_filesystems/udf/IFile.h"
#include "disc_filesystems/udf/fsErrors.h"

#include "CUdfImageReader.h"
#include "CVolumeFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace fs::udf;

namespace {

// Gives, for example, r0260_metadata_J16_A1 when the partition type string starts with METADATA.
std::string caseName(const testing::TestParamInfo<SVolumeCase>& info)
{
    char name[64];
    std::snprintf(name, sizeof(name), "r%04X_%s_J%lld_A%u", info.param.revision,
                  std::string(info.param.partitionType).find("METADATA") == 0 ? "metadata" : "physical",
                  static_cast<long long>(info.param.alignment), info.param.accessType);
    return name;
}

class CVolumeBuilderRoundTrip : public testing::TestWithParam<SVolumeCase> {};

TEST_P(CVolumeBuilderRoundTrip, ImageReadsBackThroughAnIndependentParser)
{
    const SVolumeCase volumeCase = GetParam();
    CVolumeFixture fixture(volumeCase);
    fixture.buildTree();
    fixture.builder.finalise();
    CUdfImageReader reader(fixture.image(), kBlockSize);
    // Every later check reads fields these two calls fill, so a failure stops the test.
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());

    // Anchors at 256 and N-256 agree, and so do both sequences.
    const uint64_t n = reader.blockCount();
    // The second anchor lies 256 sectors before the end of the image.
    const uint8_t* last = reader.sector(n - 256);
    reader.checkTag(last, 2, uint32_t(n - 256), "anchor N-256");
    // Bytes 16 to 31 hold the main and reserve sequence extents.
    EXPECT_EQ(0, std::memcmp(reader.sector(256) + 16, last + 16, 16));
    ASSERT_EQ(reader.mainSequence.size(), reader.reserveSequence.size());
    // The tags are skipped because their locations differ between the copies.
    for (size_t index = 0; index < reader.mainSequence.size(); ++index)
        EXPECT_EQ(0, std::memcmp(reader.mainSequence[index].data() + 16, reader.reserveSequence[index].data() + 16,
                                 kBlockSize - 16))
            << "descriptor " << index;
    // The reserve sequence and the anchors lie behind the partition.
    EXPECT_GE(reader.reserveLocation, reader.partitionStart + reader.partitionLength);
    EXPECT_EQ(uint32_t(kPartitionOffset), reader.partitionStart);

    for (const auto& [path, content] : fixture.expected) {
        ASSERT_TRUE(reader.files.count(path)) << std::string(path.begin(), path.end());
        EXPECT_EQ(content, reader.files[path].content);
        // Entries below revision 2.00 must be file entries (261); from 2.00 on they must be
        // extended entries (266).
        EXPECT_EQ(volumeCase.revision < 0x0200 ? 261 : 266, reader.files[path].tagIdentifier);
    }
    EXPECT_TRUE(reader.files[u"/sub"].directory);
    // The root, sub, six files at the top, nested.txt and sixty more.
    EXPECT_EQ(69u, reader.files.size());
    EXPECT_EQ(2, reader.files[u""].linkCount);

    // Unique IDs: the root 0, files from 17 on, none repeated.
    EXPECT_EQ(0u, reader.files[u""].uniqueId);
    // A set drops repeats, so equal sizes mean no ID appears twice.
    std::set<uint64_t> seen(reader.uniqueIds.begin(), reader.uniqueIds.end());
    EXPECT_EQ(reader.uniqueIds.size(), seen.size());
    EXPECT_EQ(17u, fixture.ids.front());

    // Integrity: counters and revisions.
    const uint8_t* lvid = reader.integrity.data();
    // The partition count at byte 72 sets the size of two 4-byte tables starting at 80, so
    // implementation use begins at 80 + 8 * partitions.
    const uint32_t partitions = CUdfImageReader::at<uint32_t>(lvid, 72);
    const uint8_t* use = lvid + 80 + 8 * partitions;
    // The next unique ID, at byte 40, must match the builder and exceed every ID in the tree.
    EXPECT_EQ(fixture.builder.getNextUniqueId(), CUdfImageReader::at<uint64_t>(lvid, 40));
    EXPECT_GT(CUdfImageReader::at<uint64_t>(lvid, 40), *seen.rbegin());
    // 67 files and 2 directories give the 69 paths counted above.
    EXPECT_EQ(67u, CUdfImageReader::at<uint32_t>(use, 32));
    EXPECT_EQ(2u, CUdfImageReader::at<uint32_t>(use, 36));
    // The minimum read revision is 0x0250 for a 0x0260 volume and otherwise the volume's own
    // revision.
    EXPECT_EQ(volumeCase.revision == 0x0260 ? 0x0250 : volumeCase.revision, CUdfImageReader::at<uint16_t>(use, 40));
    EXPECT_EQ(volumeCase.revision, CUdfImageReader::at<uint16_t>(use, 42));
    EXPECT_EQ(volumeCase.revision, CUdfImageReader::at<uint16_t>(use, 44));
    // The second table holds the partition sizes; its first entry must equal the partition length.
    EXPECT_EQ(reader.partitionLength, CUdfImageReader::at<uint32_t>(lvid, 80 + 4 * partitions));

    // Volume recognition sequence.
    const char* nsr = volumeCase.revision < 0x0200 ? "NSR02" : "NSR03";
    // Sectors 16 to 18 hold the recognition sequence, with each identifier at byte 1.
    EXPECT_EQ(0, std::memcmp(reader.sector(16) + 1, "BEA01", 5));
    EXPECT_EQ(0, std::memcmp(reader.sector(17) + 1, nsr, 5));
    EXPECT_EQ(0, std::memcmp(reader.sector(18) + 1, "TEA01", 5));

    const bool metadata = std::string(volumeCase.partitionType) == CVolumeBuilder::kMetadataPartition;
    EXPECT_EQ(metadata, reader.hasMetadata);
    if (metadata) {
        // One physical and one metadata partition map.
        EXPECT_EQ(2u, partitions);
        const CUdfImageReader::SFile mirror = [&] {
            // The mirror is read through partition 0, since toSector maps only the main metadata
            // file.
            const uint8_t* entry = reader.sector(reader.partitionStart + reader.metadataMirrorLocation);
            reader.checkTag(entry, 266, reader.metadataMirrorLocation, "metadata mirror");
            CUdfImageReader::SFile file;
            file.fileType = entry[27];
            return file;
        }();
        EXPECT_EQ(251, mirror.fileType);
        for (const uint32_t location : {reader.metadataFileLocation, reader.metadataMirrorLocation})
            EXPECT_EQ(0u, CUdfImageReader::at<uint64_t>(reader.sector(reader.partitionStart + location), 200));
        // With access type 1 the image must record 0xFFFFFFFF as the bitmap file location.
        if (volumeCase.accessType == 1) {
            EXPECT_EQ(0xFFFFFFFFu, reader.metadataBitmapLocation);
        } else {
            const uint8_t* entry = reader.sector(reader.partitionStart + reader.metadataBitmapLocation);
            reader.checkTag(entry, 266, reader.metadataBitmapLocation, "metadata bitmap file");
            EXPECT_EQ(252, entry[27]);
            EXPECT_EQ(0u, CUdfImageReader::at<uint64_t>(entry, 200));
            // The first short descriptor after the 216-byte fixed part gives the bitmap's block.
            const uint32_t bitmapBlock = CUdfImageReader::at<uint32_t>(entry, 216 + 4);
            const uint8_t* bitmap = reader.sector(reader.partitionStart + bitmapBlock);
            reader.checkTag(bitmap, 264, bitmapBlock, "space bitmap");
        }
    }
}

TEST_P(CVolumeBuilderRoundTrip, UdfinfoAcceptsTheImage)
{
    // The test is skipped when udfinfo cannot be found on the PATH.
    if (std::system("command -v udfinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "udfinfo is not installed";
    CVolumeFixture fixture(GetParam());
    fixture.buildTree();
    fixture.builder.finalise();
    const std::vector<uint8_t> bytes = fixture.image();
    // mkstemp replaces the X characters to give a fresh file name.
    char path[] = "/tmp/udfvolXXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(ssize_t(bytes.size()), ::write(descriptor, bytes.data(), bytes.size()));
    ::close(descriptor);
    // Both stdout and stderr go to path.out so they can be shown when a check fails.
    const std::string command = std::string("udfinfo ") + path + " > " + path + ".out 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream output(std::string(path) + ".out");
    const std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    // Both files are removed before the checks, so a failure leaves nothing behind.
    std::remove(path);
    std::remove((std::string(path) + ".out").c_str());
    EXPECT_EQ(0, status) << text;
    EXPECT_EQ(std::string::npos, text.find("Warning")) << text;
    EXPECT_NE(std::string::npos, text.find("label=TEST VOLUME")) << text;
}

// Covers each revision from 0x0102 to 0x0260; metadata partitions appear only from 0x0250 on,
// together with alignment 16 and access type 4.
INSTANTIATE_TEST_SUITE_P(Revisions, CVolumeBuilderRoundTrip,
                         testing::Values(SVolumeCase{0x0102, CVolumeBuilder::kPhysicalPartition, 1, 1},
                                         SVolumeCase{0x0150, CVolumeBuilder::kPhysicalPartition, 1, 1},
                                         SVolumeCase{0x0200, CVolumeBuilder::kPhysicalPartition, 1, 1},
                                         SVolumeCase{0x0201, CVolumeBuilder::kPhysicalPartition, 1, 1},
                                         SVolumeCase{0x0250, CVolumeBuilder::kMetadataPartition, 1, 1},
                                         SVolumeCase{0x0260, CVolumeBuilder::kMetadataPartition, 16, 1},
                                         SVolumeCase{0x0250, CVolumeBuilder::kMetadataPartition, 1, 4},
                                         SVolumeCase{0x0250, CVolumeBuilder::kPhysicalPartition, 16, 1}),
                         caseName);

}  // namespace
