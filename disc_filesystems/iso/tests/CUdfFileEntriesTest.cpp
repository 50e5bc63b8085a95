// The UDF entries the bridge writes when the image reads them must be the
// entries the builder's own files write: the same file made both ways, in
// every entry and descriptor form, reads the same but for its tag location.
#include "CUdfFileEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/IBlockBuffer.h"
#include "disc_filesystems/udf/IExtendedFile.h"
#include "disc_filesystems/udf/IFile.h"
#include "disc_filesystems/udf/timestamps.h"
#include "disc_filesystems/udf/udfStructures.h"

using namespace fs::udf;

namespace {

// Block size used for the layout area and for each reserveBlocks call. It also turns byte counts
// into block counts when extents are appended and when the partition end is sized.
constexpr int64_t kBlock = 2048;
// Open mode used to open the entry made by kCreate a second time, so that extents can be appended
// to it.
constexpr uint32_t kOpenExisting = 0x20;

// One entry form. The label names the test, the revision is handed to setUdfRevision and decides
// the partition kind, and size is the file length in bytes.
struct SEntryCase {
    const char* label;
    uint16_t revision;
    int64_t size;
};

// Gives one fixed day that differs only by hour, so the modification time (9) and the attribute
// time (11) differ and a swapped field would fail the compare.
Timestamp timeAt(uint16_t hour) {
    SystemTime time{};
    time.year = 2024;
    time.month = 5;
    time.day = 17;
    time.hour = hour;
    time.minute = 30;
    return makeTimestamp(time);
}

class CUdfFileEntriesTest : public testing::TestWithParam<SEntryCase> {};

TEST_P(CUdfFileEntriesTest, anEntryReadsAsTheBuildersOwnFileWritesIt) {
    const SEntryCase& c = GetParam();
    CLayoutArea root("ROOT", kBlock);
    CVolumeBuilder builder;
    builder.setUdfRevision(c.revision);
    // From revision 0x0250 up, a metadata partition is laid out and file data goes to the file
    // partition. Below that, data and entries share the directory partition.
    const bool metadata = c.revision >= 0x0250;
    builder.layOut(&root, 0, 288, 0, 1000, 32, 1, CVolumeBuilder::kLayOutNewVolume,
                   metadata ? CVolumeBuilder::kMetadataPartition : CVolumeBuilder::kPhysicalPartition);
    const int32_t directoryPart = builder.getDirPartIndex();
    const int32_t dataPart = metadata ? builder.getFilePartIndex() : directoryPart;
    const int64_t areaStart = builder.getArea(dataPart)->getStart();
    const int64_t location = areaStart + 100;
    const Timestamp modified = timeAt(9);
    const Timestamp attributes = timeAt(11);

    // The builder's own file, made as the bridge made every file before.
    const SReservedBlocks own = builder.reserveBlocks(directoryPart, kBlock, -1, true);
    IFile* file = builder.createFile();
    file->open(own.partitionIndex, own.block, IFile::kCreate);
    file->setModificationTime(modified);
    file->setAttributeTime(attributes);
    // Only the extended form has a creation time. It is set to the attribute time, the value the
    // table row also receives.
    const bool extended = file->getTagIdentifier() == ExtendedFileEntry::kTagIdentifier;
    if (extended)
        dynamic_cast<IExtendedFile&>(*file).setCreationTime(attributes);
    // The row is given this same unique id, so the two entries can only differ where the table
    // writes them differently.
    const uint64_t uniqueId = file->getUniqueId();
    // The access time is not set above, so it is read straight from the written block at the field
    // offset of whichever form was created. The table is then built with it.
    const auto* created = static_cast<const uint8_t*>(builder.getPartitionBuffer(directoryPart)->getBlockData(own.block));
    Timestamp accessed{};
    std::memcpy(&accessed, created + (extended ? offsetof(ExtendedFileEntry, accessTime) : offsetof(FileEntry, accessTime)),
                sizeof accessed);
    file->reset();
    file->release();
    file = builder.createFile();
    file->open(directoryPart, own.block, kOpenExisting);
    int64_t block = location - areaStart;
    // Splits the length into extents of at most getMaxExtentLength bytes, laid back to back from
    // block 100. Size 0 appends nothing. piece / kBlock truncates, so only the final piece may end
    // mid-block.
    for (int64_t done = 0; done < c.size; done += builder.getMaxExtentLength()) {
        const int64_t piece = std::min(c.size - done, builder.getMaxExtentLength());
        file->appendExtent(dataPart, block, piece);
        block += piece / kBlock;
    }
    file->close();
    file->release();

    // The same file as a row of the table.
    CUdfFileEntries table(builder, accessed);
    // A second block in the same directory partition. It is reserved without being created because
    // mapInto writes the row's entry there.
    const int64_t row = builder.reserveBlocks(directoryPart, kBlock, -1, false).block;
    table.add({static_cast<int32_t>(row), -1, c.size, uniqueId, modified, attributes});
    table.setDataLocation(*table.find(row), location);

    // Partition end is location plus the file's blocks rounded up, plus one. For size 5000, (5000
    // + 2047) / 2048 = 3, giving location + 4. For size 0 it is location + 1.
    ASSERT_TRUE(builder.prepareFinalise());
    builder.setPartitionStart(builder.getPartitionStartFor(dataPart));
    builder.setPartitionEnd(location + (c.size + kBlock - 1) / kBlock + 1);
    builder.finalise();
    // Runs after finalise so the row's entry goes into the directory buffer that is read back
    // below.
    table.mapInto(*builder.getPartitionBuffer(directoryPart));

    const int64_t directoryStart = builder.getArea(directoryPart)->getStart();
    std::vector<uint8_t> expected(kBlock);
    std::vector<uint8_t> written(kBlock);
    // Both blocks are read from the root layout buffer at the directory area's start plus their
    // partition block.
    ASSERT_EQ(1, root.getLayoutBuffer()->readBlocks(directoryStart + own.block, expected.data(), 1));
    ASSERT_EQ(1, root.getLayoutBuffer()->readBlocks(directoryStart + row, written.data(), 1));
    Tag expectedTag{};
    Tag writtenTag{};
    std::memcpy(&expectedTag, expected.data(), sizeof expectedTag);
    std::memcpy(&writtenTag, written.data(), sizeof writtenTag);
    // The tag checksum is left out because, in ECMA-167, it sums the tag bytes including
    // tagLocation. That location must be the row's own partition-relative block.
    EXPECT_EQ(expectedTag.tagIdentifier, writtenTag.tagIdentifier);
    EXPECT_EQ(expectedTag.descriptorVersion, writtenTag.descriptorVersion);
    EXPECT_EQ(expectedTag.tagSerialNumber, writtenTag.tagSerialNumber);
    EXPECT_EQ(expectedTag.descriptorCRC, writtenTag.descriptorCRC);
    EXPECT_EQ(expectedTag.descriptorCRCLength, writtenTag.descriptorCRCLength);
    EXPECT_EQ(builder.toPartitionAddress(directoryPart, row).block, writtenTag.tagLocation);
    // Everything after the tag must match byte for byte.
    EXPECT_TRUE(std::equal(expected.begin() + sizeof(Tag), expected.end(), written.begin() + sizeof(Tag)));
}

// Two plain file entry forms at revision 0x0102, then extended entries at 0x0201, then metadata
// layouts at 0x0250 and 0x0260. Each label becomes the test name.
INSTANTIATE_TEST_SUITE_P(Forms, CUdfFileEntriesTest,
                         testing::Values(SEntryCase{"fileEntryShortEmpty", 0x0102, 0},
                                         SEntryCase{"fileEntryShort", 0x0102, 5000},
                                         SEntryCase{"extendedShortThreeExtents", 0x0201, 3000000000},
                                         SEntryCase{"extendedLongMetadata", 0x0250, 70000},
                                         SEntryCase{"extendedLongMetadataThreeExtents", 0x0260, 3000000000}),
                         [](const testing::TestParamInfo<SEntryCase>& info) { return info.param.label; });

}  // namespace
