/*
 * Checks where the volume builder places structures and how it refuses layout requests it cannot
 * carry out. Most cases finalise a fixture, parse the image with CUdfImageReader and test blocks
 * for anchors, entry tags, versions and serial numbers. Others call layOut on a bare CLayoutArea
 * root, or a setter on a bare builder, and expect an exception. Separate tests cover direct mode,
 * which writes the root directory but no descriptors, and the mapping from a part index and block
 * to a partition address.
 */
#include "disc_filesystems/udf/fsErrors.h"

#include "CUdfImageReader.h"
#include "CVolumeFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kNewVolume = CVolumeBuilder::kLayOutNewVolume;
constexpr uint32_t kWithSystemArea = CVolumeBuilder::kLayOutNewVolume | CVolumeBuilder::kLayOutSystemArea;

// finalise writes the descriptors into the image, so it has to run before the image is taken.
std::vector<uint8_t> finalisedImage(CVolumeFixture& fixture)
{
    fixture.builder.finalise();
    return fixture.image();
}

bool isAnchor(const CUdfImageReader& reader, uint64_t block)
{
    // Tag identifier 2 marks an anchor.
    return CUdfImageReader::at<uint16_t>(reader.sector(block), 0) == 2;
}

void checkAnchorGroup(int64_t alignment)
{
    CVolumeFixture fixture({0x0102, CVolumeBuilder::kPhysicalPartition, alignment, 1});
    const CUdfImageReader reader(finalisedImage(fixture), kBlockSize);
    const uint64_t n = reader.blockCount();
    // The group starts 256 + J blocks before the end: at n − 257 for J = 1 and at n − 272 for J =
    // 16.
    const uint64_t group = n - uint64_t(256 + alignment);
    // The first 2J blocks of the group are anchors, each tagged with its own block. For J = 1
    // these are n − 257 and n − 256; for J = 16 they run from n − 272 to n − 241.
    for (int64_t index = 0; index < 2 * alignment; ++index) {
        ASSERT_TRUE(isAnchor(reader, group + uint64_t(index))) << index;
        reader.checkTag(reader.sector(group + uint64_t(index)), 2, uint32_t(group + uint64_t(index)), "end anchor");
    }
    EXPECT_FALSE(isAnchor(reader, group + uint64_t(2 * alignment)));
    // n − 256 lies within the first 2J blocks of the group for both values of J, so it is always
    // an anchor here.
    EXPECT_TRUE(isAnchor(reader, n - 256));
}

void checkMetadataOffset(int64_t alignment, int64_t offset)
{
    CVolumeFixture fixture({0x0250, CVolumeBuilder::kMetadataPartition, alignment, 1});
    CVolumeBuilder& builder = fixture.builder;
    // All three start addresses must agree: 32 blocks in for J = 1 and 64 blocks in for J = 64.
    EXPECT_EQ(builder.getPartitionStart() + offset, builder.getPartitionStartFor(builder.getDirPartIndex()));
    EXPECT_EQ(builder.getPartitionStart() + offset, builder.getArea(builder.getFilePartIndex())->getStart());
    EXPECT_EQ(builder.getPartitionStart() + offset, builder.getArea(builder.getDirPartIndex())->getStart());
}

void checkRevision(uint16_t revision, uint16_t entryTag, uint16_t version, uint16_t serial)
{
    CVolumeFixture fixture({revision, CVolumeBuilder::kPhysicalPartition, 1, 1});
    EXPECT_EQ(version, fixture.builder.getDescriptorVersion());
    EXPECT_EQ(serial, fixture.builder.getTagSerialNumber());
    const CUdfImageReader reader(finalisedImage(fixture), kBlockSize);
    int32_t partition = 0;
    int64_t block = 0;
    fixture.builder.getRootIcb(partition, block);
    // The root entry's block is relative to the partition, which begins at kPartitionOffset in the
    // image.
    const uint8_t* entry = reader.sector(uint64_t(kPartitionOffset + block));
    EXPECT_EQ(entryTag, CUdfImageReader::at<uint16_t>(entry, 0));
    EXPECT_EQ(version, CUdfImageReader::at<uint16_t>(entry, 2));
    // The tag serial number at byte 6 must match the builder's, both in the entry and in the
    // anchor at sector 256.
    EXPECT_EQ(serial, CUdfImageReader::at<uint16_t>(entry, 6));
    EXPECT_EQ(serial, CUdfImageReader::at<uint16_t>(reader.sector(256), 6));
}

struct SEdgeCase {
    const char* name;
    std::function<void()> check;
};

const SEdgeCase kEdgeCases[] = {
    {"J = 1: the anchor group is 257 blocks with anchors in its first two", [] { checkAnchorGroup(1); }},
    {"J = 16: the anchor group is 272 blocks with anchors in its first 32", [] { checkAnchorGroup(16); }},
    {"metadata partition with J = 1: directory and file parts start 32 blocks in", [] { checkMetadataOffset(1, 32); }},
    {"metadata partition with J = 64: directory and file parts start 64 blocks in", [] { checkMetadataOffset(64, 64); }},
    {"revision 1.02: File Entries, version 2, serial 1", [] { checkRevision(0x0102, 261, 2, 1); }},
    {"revision 2.01: Extended File Entries, version 3, serial 0", [] { checkRevision(0x0201, 266, 3, 0); }},
    {"revision 2.00: Extended File Entries, version 3, serial 1", [] { checkRevision(0x0200, 266, 3, 1); }},
    {"without flag bit 3 there is no system area and no recognition sequence",
     [] {
         CVolumeFixture fixture({0x0102, CVolumeBuilder::kPhysicalPartition, 1, 1}, kNewVolume);
         // Index −1 names the whole-volume area.
         CLayoutArea* volume = fixture.builder.getArea(-1);
         EXPECT_EQ(nullptr, volume->findChild("SYSTEMAREA"));
         EXPECT_EQ(nullptr, volume->findChild("VOLREC"));
         const CUdfImageReader reader(finalisedImage(fixture), kBlockSize);
         // Nothing at sectors 16 and 17 begins a recognition sequence.
         EXPECT_NE(0, std::memcmp(reader.sector(16) + 1, "BEA01", 5));
         EXPECT_NE(0, std::memcmp(reader.sector(17) + 1, "NSR0", 4));
     }},
    {"the partition type SPARABLE PARTITION is rejected",
     [] {
         CLayoutArea root("IMAGE", kBlockSize);
         CVolumeBuilder builder;
         // The partition type is passed by name, and this name is refused as unsupported.
         EXPECT_THROW(builder.layOut(&root, 0, kPartitionOffset, 0, 1000, 1, 0, kWithSystemArea, "SPARABLE PARTITION"),
                      fs::CUnsupported);
     }},
    {"the root directory's unique ID is 0 and the next file receives 17",
     [] {
         CVolumeFixture fixture({0x0201, CVolumeBuilder::kPhysicalPartition, 1, 1});
         // The root directory takes unique ID 0 and the first file created under it takes 17, so
         // that file skips IDs 1 to 16.
         EXPECT_EQ(0u, fixture.builder.getRootDirectory()->getUniqueId());
         IFile* file = fixture.newFile(*fixture.builder.getRootDirectory(), u"first", {}, false);
         EXPECT_EQ(17u, file->getUniqueId());
         file->close();
         file->release();
     }},
    {"layOut without flag bit 0 is unsupported",
     [] {
         CLayoutArea root("IMAGE", kBlockSize);
         CVolumeBuilder builder;
         // kLayOutNewVolume is missing from these flags.
         EXPECT_THROW(builder.layOut(&root, 0, kPartitionOffset, 0, 1000, 1, 0, CVolumeBuilder::kLayOutSystemArea,
                                     CVolumeBuilder::kPhysicalPartition),
                      fs::CUnsupported);
     }},
    {"a Primary Volume Descriptor implementation use above 64 bytes is unsupported",
     [] {
         CVolumeBuilder builder;
         const std::vector<uint8_t> bytes(65, 1);
         // 64 bytes is the most that is accepted.
         EXPECT_NO_THROW(builder.setPvdImplementationUse(bytes.data(), 64));
         EXPECT_THROW(builder.setPvdImplementationUse(bytes.data(), 65), fs::CUnsupported);
     }},
    {"a partition offset that leaves no room for the fixed areas is refused",
     [] {
         CLayoutArea root("IMAGE", kBlockSize);
         // A claimed one-block area at block 256, where checkRevision finds the anchor, occupies a
         // spot the volume needs, so layOut cannot fit its fixed areas.
         CLayoutArea* blocker = root.addChildArea("TAKEN", 0, 1);
         blocker->setRequestedStart(256);
         blocker->setRequestedSize(1);
         blocker->getContentBuffer()->claimBlocks(0, 1);
         ASSERT_TRUE(blocker->placeArea(-1));
         CVolumeBuilder builder;
         EXPECT_THROW(builder.layOut(&root, 0, kPartitionOffset, 0, 1000, 1, 0, kWithSystemArea,
                                     CVolumeBuilder::kPhysicalPartition),
                      fs::CNotEnoughSpace);
     }},
};

TEST(UdfVolumeLayout, EdgeCases)
{
    for (const SEdgeCase& edgeCase : kEdgeCases) {
        SCOPED_TRACE(edgeCase.name);
        try {
            edgeCase.check();
        } catch (const fs::CException&) {
            ADD_FAILURE() << "unexpected fs::CException";
        }
    }
}

TEST(UdfVolumeLayout, DirectModeStopsAfterTheRootDirectory)
{
    CVolumeFixture fixture({0x0102, CVolumeBuilder::kPhysicalPartition, 1, 1});
    fixture.builder.setDirectMode(true);
    fixture.builder.finalise();
    // No descriptor was written: the anchor block is still empty.
    const auto* anchor =
        static_cast<const uint8_t*>(fixture.builder.getArea(-1)->findChild("ANCHOR256")->getContentBuffer()->getBlockData(0));
    ASSERT_NE(nullptr, anchor);
    EXPECT_EQ(0, anchor[0]);
    // The root directory was written through and finished where it lies.
    int32_t partition = 0;
    int64_t block = 0;
    fixture.builder.getRootIcb(partition, block);
    const auto* entry = static_cast<const uint8_t*>(fixture.builder.getPartitionBuffer(partition)->getBlockData(block));
    // Tag 261 is a File Entry, and byte 27, the ICB tag's file type, is 4 for a directory.
    EXPECT_EQ(261, entry[0] | (entry[1] << 8));
    EXPECT_EQ(4, entry[27]);
}

TEST(UdfVolumeLayout, PartitionAddressesFollowTheAreas)
{
    CVolumeFixture fixture({0x0250, CVolumeBuilder::kMetadataPartition, 1, 1});
    CVolumeBuilder& builder = fixture.builder;
    // Physical part blocks are absolute; the file part is relative to the
    // physical partition; the directory part to the metadata partition.
    EXPECT_EQ(5u, builder.toPartitionAddress(0, kPartitionOffset + 5).block);
    EXPECT_EQ(0, builder.toPartitionAddress(0, kPartitionOffset + 5).reference);
    // The file part starts 32 blocks into the physical partition, as checkMetadataOffset shows for
    // J = 1: 5 + 32 = 37.
    EXPECT_EQ(37u, builder.toPartitionAddress(2, 5).block);
    EXPECT_EQ(0, builder.toPartitionAddress(2, 5).reference);
    // Directory-part blocks stay as given and refer to partition reference 1, the metadata
    // partition.
    EXPECT_EQ(5u, builder.toPartitionAddress(1, 5).block);
    EXPECT_EQ(1, builder.toPartitionAddress(1, 5).reference);
    // There is no part 3, so the request is reported as corruption.
    EXPECT_THROW(builder.toPartitionAddress(3, 0), fs::CFilesystemCorrupt);
}

}  // namespace
