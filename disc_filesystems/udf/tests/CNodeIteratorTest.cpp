/*
 * Tests CNodeIterator, which is built from a raw file identifier descriptor and answers questions
 * about the entry that descriptor points to. identifierFor builds such a descriptor, and
 * SDirectVolume supplies a volume in direct mode so that an entry written through CFile can be
 * loaded straight away. The first test writes a 5000-byte file and compares what the iterator
 * reports with a node loaded separately. The second checks the answers for an identifier whose
 * entry cannot be loaded, and that a cut-short identifier throws.
 */
#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CFile.h"
#include "disc_filesystems/udf/CNodeIterator.h"
#include "disc_filesystems/udf/IFileNode.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"

#include "CVolumeFixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> identifierFor(const std::u16string& name, int32_t partition, int64_t block, uint8_t characteristics)
{
    SFileIdentifierFields fields;
    // Tests pass 0 for a file and 0x02 for a directory; isDirectory answers from this bit even
    // when no entry can be loaded.
    fields.characteristics = characteristics;
    fields.icbExtentLength = uint32_t(kBlockSize);
    fields.icbPartition = uint16_t(partition);
    fields.icbBlock = uint32_t(block);
    fields.identifier = encodeDcharacters(name, 8);
    return buildFileIdentifierDescriptor(fields);
}

// Entries written through (direct mode) are finished where they lie, so a
// reader can load them from the partition areas at once.
struct SDirectVolume {
    // Revision 0x0102 with a physical partition, alignment 1 and access type 1.
    SDirectVolume() : fixture(SVolumeCase{0x0102, CVolumeBuilder::kPhysicalPartition, 1, 1})
    {
        // Set before any file is written, so every entry the tests create is already in place when
        // the iterator loads it.
        fixture.builder.setDirectMode(true);
    }
    CVolumeFixture fixture;
};

TEST(CNodeIterator, LoadsTheEntryItStandsOnOnFirstUse)
{
    SDirectVolume volume;
    CVolumeBuilder& builder = volume.fixture.builder;
    // Both the CFile and the identifier below point at this one reserved block.
    const SReservedBlocks at = builder.reserveBlocks(1, kBlockSize, -1, true);
    CFile file(builder);
    file.open(at.partitionIndex, at.block, IFile::kCreate);
    const std::vector<uint8_t> content = pattern(5000, 3);
    file.write(content.data(), int64_t(content.size()));
    file.close();

    // Only the identifier is handed over; the entry itself is read when a getter first needs it.
    CNodeIterator iterator(builder, identifierFor(u"data.bin", at.partitionIndex, at.block, 0));
    EXPECT_EQ(u"data.bin", iterator.getName());
    EXPECT_FALSE(iterator.isDirectory());
    EXPECT_EQ(5000, iterator.getSize());
    // 5000 bytes round up to three whole blocks.
    EXPECT_EQ(3, iterator.getBlockCount());
    EXPECT_EQ(at.block, iterator.getLocation());
    // A nonzero year shows the time came from the loaded entry and is not a default value.
    EXPECT_NE(0, iterator.getModificationTime().year);
    std::unique_ptr<CEnumAllocationDescriptors, SReleaseEnumExtents> extents(iterator.createAllocationEnumerator());
    ASSERT_TRUE(extents);
    // The enumerated extents cover exactly the information length written above.
    EXPECT_EQ(5000, extents->getLength());

    // Loading the node directly checks the written data apart from the iterator.
    IFileNode* node = loadNode(builder, at.partitionIndex, at.block, uint32_t(kBlockSize));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(content, node->readAll(&builder));
    node->release();
}

TEST(CNodeIterator, AnEntryThatCannotBeLoadedAnswersNothing)
{
    SDirectVolume volume;
    CVolumeBuilder& builder = volume.fixture.builder;
    // Reserved but never written, so no entry lies in this block.
    const SReservedBlocks empty = builder.reserveBlocks(1, kBlockSize, -1, true);
    struct SCase {
        const char* name;
        int32_t partition;
        int64_t block;
    };
    const SCase cases[] = {{"a block without an entry", empty.partitionIndex, empty.block},
                           {"an unknown partition", 7, 0}};
    for (const SCase& unloadable : cases) {
        SCOPED_TRACE(unloadable.name);
        CNodeIterator iterator(builder, identifierFor(u"sub", unloadable.partition, unloadable.block, 0x02));
        EXPECT_TRUE(iterator.isDirectory());
        // Size and block count come back as -1 when the entry is unknown.
        EXPECT_EQ(-1, iterator.getSize());
        EXPECT_EQ(-1, iterator.getBlockCount());
        EXPECT_EQ(0, iterator.getAccessTime().year);
        EXPECT_EQ(nullptr, iterator.createAllocationEnumerator());
    }
    // The fixed part of an identifier descriptor is 38 bytes, so cutting it to 40 leaves only two
    // bytes of the name, and construction must throw.
    std::vector<uint8_t> truncated = identifierFor(u"name", 1, 0, 0);
    truncated.resize(40);
    EXPECT_THROW(CNodeIterator(builder, truncated), fs::CFilesystemCorrupt);
}

}  // namespace
