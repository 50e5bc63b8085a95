/*
 * Checks the volume descriptors that a finalised image records, by parsing the image with
 * CUdfImageReader and reading fields at fixed byte offsets. readVolume finalises the builder and
 * reads the descriptor sequence into a map keyed by tag identifier, along with the integrity
 * descriptor and metadata locations. Revision-dependent identifiers and versions, label
 * truncation, partition counts and descriptor lengths run as table cases under one test. A further
 * test checks many fields of a metadata-partition volume with a built tree.
 */
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fsErrors.h"

#include "CUdfImageReader.h"
#include "CVolumeFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kWithSystemArea = CVolumeBuilder::kLayOutNewVolume | CVolumeBuilder::kLayOutSystemArea;

CUdfImageReader readVolume(CVolumeFixture& fixture)
{
    // The descriptors are written by finalise, so it must run before the image is parsed.
    fixture.builder.finalise();
    CUdfImageReader reader(fixture.image(), kBlockSize);
    reader.readVolume();
    return reader;
}

void checkNsr(uint16_t revision, const char* nsr, uint16_t version)
{
    CVolumeFixture fixture({revision, CVolumeBuilder::kPhysicalPartition, 1, 1});
    const CUdfImageReader reader = readVolume(fixture);
    // Sector 17 follows the beginning descriptor at 16 in the recognition sequence, and its
    // identifier starts at byte 1.
    EXPECT_EQ(0, std::memcmp(reader.sector(17) + 1, nsr, 5));
    const uint8_t* partition = reader.descriptors.at(5).data();
    // The partition descriptor's contents identifier at byte 25 carries the same name after a '+',
    // so six bytes are compared.
    EXPECT_EQ(0, std::memcmp(partition + 25, (std::string("+") + nsr).c_str(), 6));
    // Every descriptor's tag carries the descriptor version at byte 2.
    for (const auto& [identifier, descriptor] : reader.descriptors)
        EXPECT_EQ(version, CUdfImageReader::at<uint16_t>(descriptor.data(), 2)) << identifier;
}

struct SEdgeCase {
    const char* name;
    std::function<void()> check;
};

const SEdgeCase kEdgeCases[] = {
    {"revision 1.02 records NSR02, +NSR02 and descriptor version 2", [] { checkNsr(0x0102, "NSR02", 2); }},
    {"revision 2.01 records NSR03, +NSR03 and descriptor version 3", [] { checkNsr(0x0201, "NSR03", 3); }},
    {"revision 2.60 records read revision 2.50 and write revisions 2.60",
     [] {
         CVolumeFixture fixture({0x0260, CVolumeBuilder::kMetadataPartition, 1, 1});
         const CUdfImageReader reader = readVolume(fixture);
         // The integrity descriptor's implementation use starts after 80 fixed bytes and two
         // four-byte tables with one entry per partition: 80 + 8 × 2 = 96.
         const uint8_t* use = reader.integrity.data() + 80 + 8 * 2;
         // Offsets 40, 42 and 44 there hold the minimum read, minimum write and maximum write
         // revisions.
         EXPECT_EQ(0x0250, CUdfImageReader::at<uint16_t>(use, 40));
         EXPECT_EQ(0x0260, CUdfImageReader::at<uint16_t>(use, 42));
         EXPECT_EQ(0x0260, CUdfImageReader::at<uint16_t>(use, 44));
     }},
    {"a read-only metadata volume has no bitmap file and an integrity descriptor for two partitions",
     [] {
         CVolumeFixture fixture({0x0250, CVolumeBuilder::kMetadataPartition, 1, 1});
         const CUdfImageReader reader = readVolume(fixture);
         // All ones means that no metadata bitmap location was recorded.
         EXPECT_EQ(0xFFFFFFFFu, reader.metadataBitmapLocation);
         // Byte 72 counts the partitions: the physical one and the metadata one.
         EXPECT_EQ(2u, CUdfImageReader::at<uint32_t>(reader.integrity.data(), 72));
         // Tag byte 10 is the CRC length, the descriptor size less its 16-byte tag. Here that is
         // 80 fixed bytes + 16 bytes of tables + 46 bytes of implementation use = 142, and 142 −
         // 16 = 126.
         EXPECT_EQ(126, CUdfImageReader::at<uint16_t>(reader.integrity.data(), 10));
         // The logical volume descriptor is 440 fixed bytes plus the 70-byte map table checked in
         // the next test: 510 − 16 = 494.
         EXPECT_EQ(494, CUdfImageReader::at<uint16_t>(reader.descriptors.at(6).data(), 10));
     }},
    {"a long label is cut to 124 bytes in 128-byte identifiers and 28 in 32-byte ones",
     [] {
         const std::u16string label(200, u'L');
         CVolumeFixture fixture({0x0102, CVolumeBuilder::kPhysicalPartition, 1, 1}, kWithSystemArea, label);
         CUdfImageReader reader = readVolume(fixture);
         const uint8_t* primary = reader.descriptors.at(1).data();
         // The last byte of a dstring holds its used length, compression byte included: 29 = 1 +
         // 28 characters in a 32-byte field.
         EXPECT_EQ(29, primary[24 + 31]);
         EXPECT_EQ(std::u16string(28, u'L'), fs::udf::decodeDstringField(primary + 24, 32));
         const uint8_t* logical = reader.descriptors.at(6).data();
         // In a 128-byte field the length is 125 = 1 + 124 characters.
         EXPECT_EQ(125, logical[84 + 127]);
         EXPECT_EQ(std::u16string(124, u'L'), fs::udf::decodeDstringField(logical + 84, 128));
         // The file set descriptor is read separately; its 32-byte identifier at 304 is cut the
         // same way.
         reader.readFileSet();
         const uint8_t* fileSet = reader.sector(reader.toSector(reader.fileSet.partition, reader.fileSet.block));
         EXPECT_EQ(29, fileSet[304 + 31]);
     }},
    {"the Unallocated Space Descriptor lists no extents",
     [] {
         CVolumeFixture fixture({0x0201, CVolumeBuilder::kPhysicalPartition, 1, 1});
         const CUdfImageReader reader = readVolume(fixture);
         const uint8_t* unallocated = reader.descriptors.at(7).data();
         // A CRC length of 8 makes the descriptor 24 bytes long, with no room left for allocation
         // descriptors.
         EXPECT_EQ(8, CUdfImageReader::at<uint16_t>(unallocated, 10));
         // Byte 16 is the volume descriptor sequence number.
         EXPECT_EQ(4u, CUdfImageReader::at<uint32_t>(unallocated, 16));
         // Byte 20 counts the allocation descriptors that follow.
         EXPECT_EQ(0u, CUdfImageReader::at<uint32_t>(unallocated, 20));
     }},
};

TEST(UdfVolumeDescriptors, EdgeCases)
{
    for (const SEdgeCase& edgeCase : kEdgeCases) {
        SCOPED_TRACE(edgeCase.name);
        try {
            edgeCase.check();
        } catch (const fs::CException&) {
            ADD_FAILURE() << "unexpected fs::CException";
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(UdfVolumeDescriptors, FieldsOfTheSequenceAndTheIntegrityDescriptor)
{
    CVolumeFixture fixture({0x0250, CVolumeBuilder::kMetadataPartition, 16, 4});
    const uint8_t use[3] = {1, 2, 3};
    fixture.builder.setPvdImplementationUse(use, sizeof(use));
    fixture.buildTree();
    CUdfImageReader reader = readVolume(fixture);
    ASSERT_NO_THROW(reader.readFileSet());
    const uint8_t* primary = reader.descriptors.at(1).data();
    EXPECT_EQ(0, std::memcmp(primary + 420, use, sizeof(use)));
    // The length byte of the 128-byte identifier at 72, less the compression byte, gives 16
    // characters.
    EXPECT_EQ(16, primary[72 + 127] - 1);
    EXPECT_EQ(0, std::memcmp(primary + 345, "*CORVANE", 8));
    const uint8_t* implementationUse = reader.descriptors.at(4).data();
    EXPECT_EQ(0, std::memcmp(implementationUse + 21, "*UDF LV Info", 12));
    EXPECT_EQ(0x0250, CUdfImageReader::at<uint16_t>(implementationUse, 20 + 24));
    const uint8_t* partition = reader.descriptors.at(5).data();
    EXPECT_EQ(4u, CUdfImageReader::at<uint32_t>(partition, 184));
    EXPECT_EQ(1, CUdfImageReader::at<uint16_t>(partition, 20));
    const uint8_t* logical = reader.descriptors.at(6).data();
    // Byte 264 is the map table length and byte 268 the number of partition maps.
    EXPECT_EQ(70u, CUdfImageReader::at<uint32_t>(logical, 264));
    EXPECT_EQ(2u, CUdfImageReader::at<uint32_t>(logical, 268));
    EXPECT_EQ(32u, CUdfImageReader::at<uint32_t>(logical, 498));
    EXPECT_EQ(32, CUdfImageReader::at<uint16_t>(logical, 502));
    EXPECT_EQ(0, std::memcmp(logical + 217, "*OSTA UDF Compliant", 19));
    EXPECT_NE(0xFFFFFFFFu, reader.metadataBitmapLocation);
    // Integrity sizes: the physical partition and the metadata partition.
    const uint8_t* integrity = reader.integrity.data();
    // After the free-space table at 80, the size table holds one entry per partition: 88 for the
    // physical partition and 92 for the metadata partition.
    EXPECT_EQ(reader.partitionLength, CUdfImageReader::at<uint32_t>(integrity, 88));
    uint64_t metadataBlocks = 0;
    for (const auto& extent : reader.metadataExtents)
        metadataBlocks += (extent.length + kBlockSize - 1) / kBlockSize;
    EXPECT_EQ(metadataBlocks, CUdfImageReader::at<uint32_t>(integrity, 92));
    // Byte 28 is the integrity type, and 1 marks a closed volume.
    EXPECT_EQ(1u, CUdfImageReader::at<uint32_t>(integrity, 28));
}

}  // namespace
