/*
 * Tests the enumerators that walk UDF allocation descriptors in short_ad, long_ad, ext_ad and
 * embedded form, along with the factory that picks one for an entry and a plain vector of extents.
 * Helpers build descriptor arrays as raw bytes and write finished allocation extent blocks into a
 * CTestPartitionSpace, so each walk follows continuation links through real block contents. A
 * parameterized suite damages a valid continuation chain in five ways, each of which must throw
 * CFilesystemCorrupt.
 */
#include "disc_filesystems/udf/CEnumAllocationEmbeddedDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationExtentedDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationLongDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationShortDescriptors.h"
#include "disc_filesystems/udf/CEnumExtentsVector.h"
#include "disc_filesystems/udf/allocationDescriptors.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "CTestPartitionSpace.h"

using namespace fs::udf;
namespace ad = fs::udf::allocationDescriptor;

namespace {

constexpr int64_t kBlockSize = 2048;

using Extent = std::tuple<int32_t, int64_t, int64_t, int64_t>;  // partition, location, length, blocks

// Besides partition, location and length, each record keeps the block count, which is the length
// rounded up to whole blocks: 3000 bytes give 2 and 100 give 1.
std::vector<Extent> walk(CEnumExtents& extents)
{
    std::vector<Extent> result;
    for (bool valid = extents.isValid(); valid; valid = extents.next()) {
        EXPECT_EQ(extents.getLocation() + extents.getBlockCount(), extents.getEnd());
        result.emplace_back(extents.getPartition(), extents.getLocation(), extents.getLength(),
                            extents.getBlockCount());
    }
    return result;
}

template <typename Descriptor>
std::vector<uint8_t> descriptorBytes(const std::vector<Descriptor>& descriptors)
{
    std::vector<uint8_t> bytes(descriptors.size() * sizeof(Descriptor));
    std::memcpy(bytes.data(), descriptors.data(), bytes.size());
    return bytes;
}

// Writes a finished continuation block holding the descriptors.
template <typename Descriptor>
void writeContinuation(CTestPartitionSpace& space, int32_t partition, int64_t block,
                       const std::vector<Descriptor>& descriptors)
{
    // The 24-byte header comes first and the descriptors follow it. finishTag runs last, after the
    // length is set, with the block number as the tag's location; the block then goes to the given
    // partition.
    std::vector<uint8_t> data(kBlockSize, 0);
    auto& header = *reinterpret_cast<AllocationExtentDescriptor*>(data.data());
    initialiseAllocationExtentDescriptor(header, 2, 1);
    header.lengthOfAllocationDescriptors = static_cast<uint32_t>(descriptors.size() * sizeof(Descriptor));
    std::memcpy(data.data() + 24, descriptors.data(), header.lengthOfAllocationDescriptors);
    finishTag(data.data(), static_cast<uint32_t>(block));
    space.buffer(partition).writeBlocks(block, data.data(), 1);
}

// short_ad carries no partition, so 0 is passed for it. Type 3, used below, marks a continuation
// link.
Short_ad shortAd(uint32_t type, uint32_t bytes, uint32_t block) { return ad::make<Short_ad>(type, bytes, 0, block); }
Long_ad longAd(uint32_t type, uint32_t bytes, int32_t partition, uint32_t block)
{
    return ad::make<Long_ad>(type, bytes, partition, block);
}

template <typename Descriptor>
std::vector<uint8_t> bytesOf(const Descriptor& descriptor)
{
    const auto* at = reinterpret_cast<const uint8_t*>(&descriptor);
    return std::vector<uint8_t>(at, at + sizeof(descriptor));
}

// Compares the raw bytes from ad::make for each descriptor form against fixed sequences. Any
// change to field order, packing or the placement of the extent type fails here.
TEST(AllocationDescriptorForms, recordTheStandardLayouts)
{
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x08, 0x00, 0xC0, 0x09, 0x00, 0x00, 0x00}),
              bytesOf(ad::make<Short_ad>(kExtentTypeContinuation, 2048, 5, 9)));
    EXPECT_EQ((std::vector<uint8_t>{0xB8, 0x0B, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x02, 0x00, 0, 0, 0, 0, 0, 0}),
              bytesOf(ad::make<Long_ad>(0, 3000, 2, 0x01020304)));
    EXPECT_EQ((std::vector<uint8_t>{0xB8, 0x0B, 0, 0, 0xB8, 0x0B, 0, 0, 0xB8, 0x0B, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x02,
                                    0x00, 0, 0}),
              bytesOf(ad::make<Ext_ad>(0, 3000, 2, 0x01020304)));
}

TEST(EnumAllocationShortDescriptors, walksTheEntryThenItsContinuationBlocks)
{
    CTestPartitionSpace space;
    writeContinuation<Short_ad>(space, 0, 500, {shortAd(0, 4096, 300), shortAd(3, 2048, 501)});
    writeContinuation<Short_ad>(space, 0, 501, {shortAd(0, 100, 400)});
    // The entry holds extents at 100 and 200, then a link to 500. Block 500 holds 300 and a link
    // to 501, which holds 400.
    const auto entry = descriptorBytes<Short_ad>({shortAd(0, 2048, 100), shortAd(0, 3000, 200), shortAd(3, 2048, 500)});

    CEnumAllocationShortDescriptors extents(entry.data(), uint32_t(entry.size()), kBlockSize, 0, &space);
    // No block is loaded yet, because the entry's first descriptor is a plain extent.
    EXPECT_EQ(nullptr, extents.getContinuationBlock());
    EXPECT_EQ((std::vector<Extent>{{0, 100, 2048, 1}, {0, 200, 3000, 2}, {0, 300, 4096, 2}, {0, 400, 100, 1}}),
              walk(extents));

    // A short_ad continuation lies in the entry's own partition, which this
    // volume does not know.
    CEnumAllocationShortDescriptors elsewhere(entry.data(), uint32_t(entry.size()), kBlockSize, 7, &space);
    EXPECT_THROW(walk(elsewhere), fs::CFilesystemCorrupt);
}

TEST(EnumAllocationLongDescriptors, continuationsFollowTheirOwnPartitionReference)
{
    CTestPartitionSpace space(kBlockSize, 2);
    // The entry's link points to block 40 of partition 1, and the extents inside that block keep
    // their own partitions, 1 and 0.
    writeContinuation<Long_ad>(space, 1, 40, {longAd(0, 700, 1, 41), longAd(0, 800, 0, 42)});
    const auto entry = descriptorBytes<Long_ad>({longAd(0, 2048, 0, 10), longAd(3, 2048, 1, 40)});

    CEnumAllocationLongDescriptors extents(entry.data(), uint32_t(entry.size()), kBlockSize, 0, &space);
    EXPECT_EQ((std::vector<Extent>{{0, 10, 2048, 1}, {1, 41, 700, 1}, {0, 42, 800, 1}}), walk(extents));

    // After reset and one next, the enumerator stands on the extent at 41, read from the
    // continuation block. It therefore reports that block and its location (1, 40); the -5
    // starting values show both outputs are written.
    extents.reset();
    extents.next();
    ASSERT_NE(nullptr, extents.getContinuationBlock());
    int32_t partition = -5;
    int64_t block = -5;
    extents.getContinuationLocation(partition, block);
    EXPECT_EQ(1, partition);
    EXPECT_EQ(40, block);
}

TEST(EnumAllocationExtentedDescriptors, lengthIsTheRecordedLength)
{
    CTestPartitionSpace space;
    Ext_ad extended = ad::make<Ext_ad>(0, 4096, 0, 77);
    // The ext_ad length comes from recordedLength, 3000, not from the 4096 extent length; 3000
    // bytes still need 2 blocks.
    extended.recordedLength = 3000;
    const auto entry = descriptorBytes<Ext_ad>({extended});
    CEnumAllocationExtentedDescriptors extents(entry.data(), uint32_t(entry.size()), kBlockSize, 0, &space);
    EXPECT_EQ((std::vector<Extent>{{0, 77, 3000, 2}}), walk(extents));
    extents.reset();
    EXPECT_EQ(3000u, extents.getDescriptor().recordedLength);
}

TEST(EnumAllocationDescriptors, cloneOwnsACopyOfTheContinuationBlock)
{
    CTestPartitionSpace space;
    writeContinuation<Short_ad>(space, 0, 60, {shortAd(0, 2048, 61), shortAd(0, 2048, 62)});
    const auto entry = descriptorBytes<Short_ad>({shortAd(3, 2048, 60)});
    // The entry's only descriptor is a link, so the original loads block 60 on construction. The
    // clone gets its own copy and keeps walking after the original is released.
    auto* extents = new CEnumAllocationShortDescriptors(entry.data(), uint32_t(entry.size()), kBlockSize, 0, &space);
    PEnumExtents<CEnumAllocationDescriptors> clone(extents->clone());
    EXPECT_NE(extents->getContinuationBlock(), clone->getContinuationBlock());
    extents->release();
    ASSERT_TRUE(clone->isValid());
    EXPECT_EQ(61, clone->getLocation());
    EXPECT_TRUE(clone->next());
    EXPECT_EQ(62, clone->getLocation());
    EXPECT_FALSE(clone->next());
}

struct SCorruptChain {
    const char* name;
    std::function<void(CTestPartitionSpace&)> damage;
};

std::ostream& operator<<(std::ostream& out, const SCorruptChain& corrupt) { return out << corrupt.name; }

class CorruptAllocationChain : public ::testing::TestWithParam<SCorruptChain> {};

TEST_P(CorruptAllocationChain, isReportedAsCorrupt)
{
    CTestPartitionSpace space;
    // A valid chain: the entry points at 5 and links to 90, which holds 91 and links to 92, which
    // holds 93. Each row damages it before the enumerator is built, so the throw may come from
    // construction or from the walk.
    writeContinuation<Long_ad>(space, 0, 90, {longAd(0, 2048, 0, 91), longAd(3, 2048, 0, 92)});
    writeContinuation<Long_ad>(space, 0, 92, {longAd(0, 2048, 0, 93)});
    GetParam().damage(space);
    const auto entry = descriptorBytes<Long_ad>({longAd(0, 2048, 0, 5), longAd(3, 2048, 0, 90)});
    EXPECT_THROW(
        {
            CEnumAllocationLongDescriptors extents(entry.data(), uint32_t(entry.size()), kBlockSize, 0, &space);
            walk(extents);
        },
        fs::CFilesystemCorrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptAllocationChain,
    ::testing::Values(
        SCorruptChain{"badCrc",
                      [](CTestPartitionSpace& space) {
                          // Changes a byte at offset 20 of block 92 without calling finishTag
                          // again, so the stored tag no longer matches the contents.
                          auto* data = static_cast<uint8_t*>(space.buffer().getBlockData(92));
                          data[20] ^= 0x10;
                      }},
        SCorruptChain{"badChecksum",
                      [](CTestPartitionSpace& space) {
                          // Flips the tag's checksum byte at offset 4 of block 90 without calling
                          // finishTag again.
                          auto* data = static_cast<uint8_t*>(space.buffer().getBlockData(90));
                          data[4] ^= 1;
                      }},
        SCorruptChain{"unknownPartition",
                      [](CTestPartitionSpace& space) {
                          // Block 90's link now names partition 9, which this space does not have.
                          writeContinuation<Long_ad>(space, 0, 90, {longAd(0, 2048, 0, 91), longAd(3, 2048, 9, 92)});
                      }},
        SCorruptChain{"lengthBeyondTheBlock",
                      [](CTestPartitionSpace& space) {
                          // Sets block 92's descriptor length to 2048 and refinishes the tag. The
                          // tag is now valid, but 24 + 2048 bytes overrun the block.
                          auto* data = static_cast<uint8_t*>(space.buffer().getBlockData(92));
                          const uint32_t tooLong = 2048;
                          std::memcpy(data + 20, &tooLong, 4);
                          finishTag(data, 92);
                      }},
        SCorruptChain{"chainComingBackToItself",
                      [](CTestPartitionSpace& space) {
                          // Block 92 now links back to 90, and the chain must be reported rather
                          // than followed forever.
                          writeContinuation<Long_ad>(space, 0, 92, {longAd(0, 2048, 0, 93), longAd(3, 2048, 0, 90)});
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnumAllocationEmbeddedDescriptors, isOneExtentInTheEntrysBlock)
{
    CTestPartitionSpace space;
    int64_t block = 0;
    // The entry's 100 data bytes form one extent in partition 2 at the entry's own block. They
    // start at offset 216 + 24, after the extended file entry's fixed part and its 24 bytes of
    // extended attributes.
    ExtendedFileEntry* entry = space.newEntry<ExtendedFileEntry>(kAllocationEmbedded, block);
    entry->lengthOfExtendedAttributes = 24;
    entry->lengthOfAllocationDescriptors = 100;
    PEnumExtents<CEnumAllocationDescriptors> extents(createAllocationEnumerator(entry, 2, block, kBlockSize, &space));
    EXPECT_EQ((std::vector<Extent>{{2, block, 100, 1}}), walk(*extents));
    extents->reset();
    EXPECT_EQ(216 + 24, extents->getOffset());
    EXPECT_EQ(nullptr, extents->getContinuationBlock());
    // With no continuation, getContinuationLocation leaves its arguments untouched, as the -3
    // starting values show.
    int32_t partition = -3;
    int64_t location = -3;
    extents->getContinuationLocation(partition, location);
    EXPECT_EQ(-3, partition);
    EXPECT_EQ(-3, location);
}

TEST(CreateAllocationEnumerator, descriptorsLeavingTheBlockAreCorrupt)
{
    CTestPartitionSpace space;
    int64_t block = 0;
    FileEntry* entry = space.newEntry(kAllocationShort, block);
    // Descriptors start at byte 176 of the entry, so this length runs 8 bytes past the 2048-byte
    // block.
    entry->lengthOfAllocationDescriptors = 2048 - 176 + 8;
    EXPECT_THROW(createAllocationEnumerator(entry, 0, block, kBlockSize, &space), fs::CFilesystemCorrupt);
}

TEST(EnumExtentsVector, walksItsRecordsAndClonesThem)
{
    // The clone is taken before the walk, so it still stands on the first record after the
    // original has run out. Its end is 10 + 3 = 13.
    CEnumExtentsVector extents({{1, 10, 5000, 3, 0}, {2, 40, 2048, 1, 0}});
    PEnumExtents<CEnumExtents> clone(extents.clone());
    EXPECT_EQ((std::vector<Extent>{{1, 10, 5000, 3}, {2, 40, 2048, 1}}), walk(extents));
    EXPECT_FALSE(extents.isValid());
    EXPECT_EQ(10, clone->getLocation());
    EXPECT_EQ(13, clone->getEnd());
}

}  // namespace
