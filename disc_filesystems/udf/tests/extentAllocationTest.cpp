/*
 * Exercises the partition allocators on a CTestPartitionSpace. allocateExtents gathers free runs
 * into a CEnumExtentsVector and marks them allocated, while reserveBlocks takes one contiguous
 * run. Each test first claims blocks to shape the free space, then reads back the resulting
 * extents and block flags.
 */
#include "disc_filesystems/udf/extentAllocation.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CTestPartitionSpace.h"

using namespace fs::udf;

namespace {

using Extent = std::tuple<int32_t, int64_t, int64_t, int64_t, int64_t>;

// Flattens each extent to (partition, location, length, blockCount, offset) so a whole list can be
// compared at once.
std::vector<Extent> records(const CEnumExtentsVector& extents)
{
    std::vector<Extent> result;
    for (const auto& extent : extents.getExtents())
        result.emplace_back(extent.partition, extent.location, extent.length, extent.blockCount, extent.offset);
    return result;
}

TEST(AllocateExtents, takesFreeRunsInAscendingOrderAndMarksThem)
{
    CTestPartitionSpace space(2048, 1, 100);
    auto& buffer = space.buffer();
    ASSERT_TRUE(buffer.claimBlocks(0, 10));
    ASSERT_TRUE(buffer.claimBlocks(13, 7));
    // Blocks 0-9 and 13-19 are taken. So the 6144 + 10 bytes come from the free run 10-12 (three
    // full blocks), then from one block at 20 holding only 10 bytes; block 21 stays free.
    const auto extents = allocateExtents(buffer, 4, 3 * 2048 + 10);
    EXPECT_EQ((std::vector<Extent>{{4, 10, 3 * 2048, 3, 0}, {4, 20, 10, 1, 0}}), records(*extents));
    EXPECT_TRUE(extents->isValid());
    EXPECT_EQ(10, extents->getLocation());
    for (int64_t block : {10, 11, 12, 20})
        EXPECT_EQ(fs::IBlockBuffer::kAllocated, buffer.getBlockFlags(block)) << block;
    EXPECT_EQ(fs::IBlockBuffer::kFree, buffer.getBlockFlags(21));
}

TEST(AllocateExtents, tooLittleSpaceThrowsAndMarksNothing)
{
    CTestPartitionSpace space(2048, 1, 10);
    auto& buffer = space.buffer();
    ASSERT_TRUE(buffer.claimBlocks(5, 1));
    // Ten blocks are asked for but only nine are free. The loop below shows that no block was
    // marked on the way to failing.
    EXPECT_THROW(allocateExtents(buffer, 0, 10 * 2048), fs::CNotEnoughSpace);
    for (int64_t block = 0; block < 10; ++block)
        EXPECT_EQ(block == 5 ? fs::IBlockBuffer::kAllocated : fs::IBlockBuffer::kFree, buffer.getBlockFlags(block));
}

TEST(AllocateExtents, exactlyTheFreeSpaceFits)
{
    CTestPartitionSpace space(2048, 1, 8);
    const auto extents = allocateExtents(space.buffer(), 0, 8 * 2048);
    EXPECT_EQ((std::vector<Extent>{{0, 0, 8 * 2048, 8, 0}}), records(*extents));
}

TEST(ReserveBlocks, takesOneRunAtOrAfterTheHint)
{
    CTestPartitionSpace space(2048, 1, 100);
    auto& buffer = space.buffer();
    ASSERT_TRUE(buffer.claimBlocks(30, 1));
    // Hint 28 leaves only blocks 28-29 before the claimed block 30, too short for three blocks. So
    // the run starts at 31 and covers 31-33.
    const auto reserved = reserveBlocks(buffer, 2, 3 * 2048, 28, true);
    EXPECT_EQ(2, reserved.partitionIndex);
    EXPECT_EQ(31, reserved.block);
    EXPECT_NE(nullptr, buffer.getBlockData(33));
    EXPECT_EQ(fs::IBlockBuffer::kFree, buffer.getBlockFlags(34));

    // One byte still takes a whole block, and with hint -1 the search starts at block 0.
    const auto anywhere = reserveBlocks(buffer, 2, 1, -1, false);
    EXPECT_EQ(0, anywhere.block);
    EXPECT_EQ(nullptr, buffer.getBlockData(1));
    // 200 blocks exceed the 100 in the space.
    EXPECT_THROW(reserveBlocks(buffer, 2, 200 * 2048, -1, false), fs::CNotEnoughSpace);
}

}  // namespace
