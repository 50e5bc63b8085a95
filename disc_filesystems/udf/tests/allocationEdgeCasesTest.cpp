// The edge cases of UDF allocation descriptors and extents, one row each.

#include "disc_filesystems/udf/CAllocationState.h"
#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationShortDescriptors.h"
#include "disc_filesystems/udf/allocationDescriptors.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/extentAllocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CTestPartitionSpace.h"

using namespace fs::udf;
namespace ad = fs::udf::allocationDescriptor;

namespace {

constexpr int64_t kBlockSize = 2048;

using Extent = std::tuple<int64_t, int64_t>;  // location, length

// Collects the location and length of each extent, from the enumerator's current position to its
// end. An enumerator that starts invalid yields an empty vector.
std::vector<Extent> walk(CEnumExtents& extents)
{
    std::vector<Extent> result;
    for (bool valid = extents.isValid(); valid; valid = extents.next())
        result.emplace_back(extents.getLocation(), extents.getLength());
    return result;
}

// Walks the descriptors recorded in an entry at entryBlock in partition 0, following continuation
// blocks through space.
std::vector<Extent> walkEntry(CTestPartitionSpace& space, void* entry, int64_t entryBlock)
{
    PEnumExtents<CEnumAllocationDescriptors> extents(createAllocationEnumerator(entry, 0, entryBlock, kBlockSize, &space));
    return walk(*extents);
}

struct SEdgeCase {
    const char* name;
    std::function<void()> check;
};

std::ostream& operator<<(std::ostream& out, const SEdgeCase& edge) { return out << edge.name; }

// Each row of the table below is a named function run as its own test. Its test name comes from
// SEdgeCase through the lambda in INSTANTIATE_TEST_SUITE_P.
class UdfAllocationEdgeCases : public ::testing::TestWithParam<SEdgeCase> {};

TEST_P(UdfAllocationEdgeCases, holdAsSpecified)
{
    GetParam().check();
}

void threeGibibyteFile()
{
    CTestPartitionSpace space;
    // 3 GiB splits into three extents of 0x3FFFF800 bytes, the largest block multiple below 2^30,
    // plus 3 * 2048 = 6144 left over. The second extent starts 0x3FFFF800 / 2048 = 0x7FFFF blocks
    // after the first, so the two are contiguous.
    const auto extents = allocateExtents(space.buffer(), 0, int64_t(3) << 30);
    std::vector<int64_t> lengths;
    for (const auto& extent : extents->getExtents())
        lengths.push_back(extent.length);
    EXPECT_EQ((std::vector<int64_t>{0x3FFFF800, 0x3FFFF800, 0x3FFFF800, 6144}), lengths);
    EXPECT_EQ(extents->getExtents()[0].location + 0x7FFFF, extents->getExtents()[1].location);
}

void leadingContinuationIsFollowedAtOnce()
{
    CTestPartitionSpace space;
    std::vector<uint8_t> block(kBlockSize, 0);
    // Block 9 becomes a finished continuation holding one 4096-byte extent at block 70. The
    // descriptor length at offset 20 is set before finishTag, so the tag is computed over it.
    initialiseAllocationExtentDescriptor(*reinterpret_cast<AllocationExtentDescriptor*>(block.data()), 2, 1);
    ad::store(block.data() + 24, ad::make<Short_ad>(0, 4096, 0, 70));
    const uint32_t length = 8;
    std::memcpy(block.data() + 20, &length, 4);
    finishTag(block.data(), 9);
    space.buffer().writeBlocks(9, block.data(), 1);

    std::vector<uint8_t> entry(8);
    // The entry's only descriptor is a continuation to block 9. The constructor therefore already
    // loads that block, and the walk yields only the extent inside it.
    ad::store(entry.data(), ad::make<Short_ad>(3, kBlockSize, 0, 9));
    CEnumAllocationShortDescriptors extents(entry.data(), 8, kBlockSize, 0, &space);
    EXPECT_NE(nullptr, extents.getContinuationBlock());
    EXPECT_EQ((std::vector<Extent>{{70, 4096}}), walk(extents));
}

void zeroLengthDescriptorEndsTheWalk()
{
    CTestPartitionSpace space;
    std::vector<uint8_t> entry(24);
    // The zero-length middle descriptor ends the list, so the extent at 7 after it is never
    // reached.
    ad::store(entry.data(), ad::make<Short_ad>(0, 2048, 0, 5));
    ad::store(entry.data() + 8, ad::make<Short_ad>(0, 0, 0, 6));
    ad::store(entry.data() + 16, ad::make<Short_ad>(0, 2048, 0, 7));
    CEnumAllocationShortDescriptors extents(entry.data(), 24, kBlockSize, 0, &space);
    EXPECT_EQ((std::vector<Extent>{{5, 2048}}), walk(extents));
}

void entryAndContinuationBoundaries()
{
    CTestPartitionSpace space;
    int64_t entryBlock = 0;
    FileEntry* entry = space.newEntry(kAllocationShort, entryBlock);
    CAllocationState state(space, entry, 0);
    std::vector<Extent> appended;
    // 233 one-block extents fill the entry without any continuation block.
    for (int64_t index = 0; index < 233; ++index) {
        state.appendExtent(0, 5000 + index, kBlockSize);
        appended.emplace_back(5000 + index, kBlockSize);
    }
    EXPECT_TRUE(state.getContinuations().empty());
    EXPECT_EQ(233u * 8, entry->lengthOfAllocationDescriptors);

    // The 234th extent moves the entry's last descriptor, block 5232, to offset 24 of a new
    // continuation block, just past its header. A continuation link takes that slot at index 232,
    // and the new extent follows at offset 32. The entry's descriptors start at byte 176.
    state.appendExtent(0, 6000, kBlockSize);
    appended.emplace_back(6000, kBlockSize);
    ASSERT_EQ(1u, state.getContinuations().size());
    const auto* entryDescriptors = reinterpret_cast<const uint8_t*>(entry) + 176;
    const auto link = ad::load<Short_ad>(entryDescriptors + 232 * 8);
    EXPECT_EQ(kExtentTypeContinuation, extentType(link.extentLength));
    EXPECT_EQ(uint32_t(kBlockSize), extentBytes(link.extentLength));
    EXPECT_EQ(state.getContinuations()[0].block, link.extentPosition);
    const uint8_t* block = state.getContinuations()[0].data;
    EXPECT_EQ(5232u, ad::load<Short_ad>(block + 24).extentPosition);
    EXPECT_EQ(6000u, ad::load<Short_ad>(block + 32).extentPosition);

    // A continuation holds 251 extents: 5232, 6000 and these 249 fill it, so only the next extent
    // opens a second block. Walking the entry must still return every extent in append order.
    for (int64_t index = 0; index < 249; ++index) {
        state.appendExtent(0, 7000 + index, kBlockSize);
        appended.emplace_back(7000 + index, kBlockSize);
    }
    EXPECT_EQ(1u, state.getContinuations().size());
    state.appendExtent(0, 8000, kBlockSize);
    appended.emplace_back(8000, kBlockSize);
    EXPECT_EQ(2u, state.getContinuations().size());
    EXPECT_EQ(appended, walkEntry(space, entry, entryBlock));
}

void previousExtentIsRoundedUp()
{
    CTestPartitionSpace space;
    int64_t entryBlock = 0;
    FileEntry* entry = space.newEntry(kAllocationShort, entryBlock);
    CAllocationState state(space, entry, 0);
    // A 1000-byte extent followed by another is padded to a whole block. The 1048 padding bytes
    // count in informationLength: 1000 + 1048 + 3000 = 5048.
    state.appendExtent(0, 100, 1000);
    state.appendExtent(0, 200, 3000);
    EXPECT_EQ((std::vector<Extent>{{100, 2048}, {200, 3000}}), walkEntry(space, entry, entryBlock));
    EXPECT_EQ(1000u + 1048u + 3000u, entry->informationLength);
}

void embeddedGrowthBecomesShortAd()
{
    CTestPartitionSpace space;
    int64_t entryBlock = 0;
    FileEntry* entry = space.newEntry(kAllocationEmbedded, entryBlock);
    CAllocationState state(space, entry, 0);
    // The 26 bytes are written while the entry is still embedded. Growing to 5000 must move them
    // into the first block of a single short_ad extent, with byte 26 zero.
    state.setSize(26);
    std::memcpy(state.getEntry().getDescriptorArea(), "abcdefghijklmnopqrstuvwxyz", 26);
    state.setSize(5000);
    EXPECT_EQ(kAllocationShort, entry->icbTag.flags & 7);
    EXPECT_EQ(5000u, entry->informationLength);
    const auto extents = walkEntry(space, entry, entryBlock);
    ASSERT_EQ(1u, extents.size());
    EXPECT_EQ(5000, std::get<1>(extents[0]));
    std::vector<uint8_t> data(kBlockSize);
    space.buffer().readBlocks(std::get<0>(extents[0]), data.data(), 1);
    EXPECT_EQ(0, std::memcmp(data.data(), "abcdefghijklmnopqrstuvwxyz", 26));
    EXPECT_EQ(0, data[26]);
}

void shrinkingToZeroReleasesEverything()
{
    CTestPartitionSpace space(kBlockSize, 1, 2000);
    int64_t entryBlock = 0;
    FileEntry* entry = space.newEntry(kAllocationShort, entryBlock);
    // Claiming every odd block leaves only single free blocks, so each of the 600 data blocks
    // becomes its own extent. That many extents overflows the entry into two continuation blocks.
    for (int64_t block = 1; block < 2000; block += 2)
        ASSERT_TRUE(space.buffer().claimBlocks(block, 1));
    CAllocationState state(space, entry, 0);
    state.setSize(600 * kBlockSize);
    ASSERT_EQ(2u, state.getContinuations().size());
    state.setSize(0);
    EXPECT_TRUE(state.getContinuations().empty());
    EXPECT_EQ(0u, entry->lengthOfAllocationDescriptors);
    EXPECT_EQ(0u, entry->informationLength);
    // After shrinking to zero, every even block is free again, data and continuation blocks alike.
    for (int64_t block = 2; block < 2000; block += 2)
        ASSERT_EQ(fs::IBlockBuffer::kFree, space.buffer().getBlockFlags(block)) << block;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UdfAllocationEdgeCases,
    ::testing::Values(SEdgeCase{"threeGibibyteFileIsThreeLongExtentsAndARest", threeGibibyteFile},
                      SEdgeCase{"leadingContinuationIsFollowedOnConstruction", leadingContinuationIsFollowedAtOnce},
                      SEdgeCase{"zeroLengthDescriptorEndsTheWalk", zeroLengthDescriptorEndsTheWalk},
                      SEdgeCase{"entryHolds233AndContinuations251ShortAds", entryAndContinuationBoundaries},
                      SEdgeCase{"secondExtentRoundsTheFirstUp", previousExtentIsRoundedUp},
                      SEdgeCase{"embeddedFileGrowsIntoShortAdWithItsBytes", embeddedGrowthBecomesShortAd},
                      SEdgeCase{"shrinkingToZeroReleasesDataAndContinuationBlocks", shrinkingToZeroReleasesEverything}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
