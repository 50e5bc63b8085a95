/*
 * Tests CAllocationState against an in-memory partition from CTestPartitionSpace. Each test builds
 * an entry and drives appendExtent, setSize or setAllocationType. It then reads the extents back
 * through createAllocationEnumerator with walkBack, so the layout is checked as a reader sees it.
 * The entry's length fields, the continuation blocks and the claimed partition blocks are checked
 * too.
 */
#include "disc_filesystems/udf/CAllocationState.h"
#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CTestPartitionSpace.h"

using namespace fs::udf;

namespace {

constexpr int64_t kBlockSize = 2048;
constexpr int64_t kDataStart = 1000000;

using Extent = std::tuple<int32_t, int64_t, int64_t>;  // partition, location, length

// Reads the file's extents back the way a reader of the image would.
std::vector<Extent> walkBack(CTestPartitionSpace& space, void* entry, int64_t entryBlock)
{
    PEnumExtents<CEnumAllocationDescriptors> extents(createAllocationEnumerator(entry, 0, entryBlock, kBlockSize, &space));
    std::vector<Extent> result;
    for (bool valid = extents->isValid(); valid; valid = extents->next())
        result.emplace_back(extents->getPartition(), extents->getLocation(), extents->getLength());
    return result;
}

// Reads the 32-bit length stored at byte 20 of a continuation; the checks below treat the header
// as 24 bytes, passing 24 plus this length to checkTag.
uint32_t continuationLength(const CAllocationState::SContinuation& continuation)
{
    uint32_t length = 0;
    std::memcpy(&length, continuation.data + 20, sizeof(length));
    return length;
}

// inEntry is how many descriptors fit in the entry and inContinuation how many fit in one
// continuation block, each counting the slot that later holds the link to the next block.
struct SBoundaryCase {
    const char* name;
    bool extended;
    uint16_t type;
    size_t descriptorSize;
    size_t inEntry;
    size_t inContinuation;
};

std::ostream& operator<<(std::ostream& out, const SBoundaryCase& boundary) { return out << boundary.name; }

class AllocationStateBoundaries : public ::testing::TestWithParam<SBoundaryCase> {};

TEST_P(AllocationStateBoundaries, fillTheEntryThenChainedContinuationBlocks)
{
    const SBoundaryCase& boundary = GetParam();
    CTestPartitionSpace space;
    int64_t entryBlock = 0;
    void* entry = boundary.extended ? static_cast<void*>(space.newEntry<ExtendedFileEntry>(boundary.type, entryBlock))
                                    : static_cast<void*>(space.newEntry<FileEntry>(boundary.type, entryBlock));
    CAllocationState state(space, entry, 0);
    CEntryView view(entry);

    std::vector<Extent> appended;
    const auto append = [&]() {
        // Two-block extents placed three blocks apart leave a one-block gap, so no two appended
        // extents are adjacent.
        const int64_t block = kDataStart + int64_t(appended.size()) * 3;
        state.appendExtent(0, block, 2 * kBlockSize);
        appended.emplace_back(0, block, 2 * kBlockSize);
    };
    while (appended.size() < boundary.inEntry)
        append();
    EXPECT_TRUE(state.getContinuations().empty());
    EXPECT_EQ(boundary.inEntry * boundary.descriptorSize, view.getLengthOfAllocationDescriptors());

    // One descriptor more than fits: the entry's last slot becomes the link, so the previous last
    // extent moves with the new one into the first continuation, which then holds 2.
    append();
    ASSERT_EQ(1u, state.getContinuations().size());
    EXPECT_EQ(boundary.inEntry * boundary.descriptorSize, view.getLengthOfAllocationDescriptors());
    EXPECT_EQ(2 * boundary.descriptorSize, continuationLength(state.getContinuations()[0]));

    // E.g. for short descriptors in a FileEntry this stops at 232 + 251 = 483 extents, with the
    // first continuation full.
    while (appended.size() < boundary.inEntry - 1 + boundary.inContinuation)
        append();
    ASSERT_EQ(1u, state.getContinuations().size());
    EXPECT_EQ(boundary.inContinuation * boundary.descriptorSize, continuationLength(state.getContinuations()[0]));

    // The overflow repeats in the continuation: its last extent and the new one move into a second
    // block.
    append();
    ASSERT_EQ(2u, state.getContinuations().size());
    EXPECT_EQ(boundary.inContinuation * boundary.descriptorSize, continuationLength(state.getContinuations()[0]));
    EXPECT_EQ(2 * boundary.descriptorSize, continuationLength(state.getContinuations()[1]));

    EXPECT_EQ(appended, walkBack(space, entry, entryBlock));
    EXPECT_EQ(uint64_t(appended.size()) * 2 * kBlockSize, view.getInformationLength());
    for (const auto& continuation : state.getContinuations())
        EXPECT_TRUE(checkTag(continuation.data, 24 + continuationLength(continuation)));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AllocationStateBoundaries,
    ::testing::Values(SBoundaryCase{"shortInFileEntry", false, kAllocationShort, 8, 233, 251},
                      SBoundaryCase{"shortInExtendedFileEntry", true, kAllocationShort, 8, 228, 251},
                      SBoundaryCase{"longInFileEntry", false, kAllocationLong, 16, 116, 124},
                      SBoundaryCase{"extendedInFileEntry", false, kAllocationExtended, 20, 92, 99}),
    [](const auto& info) { return std::string(info.param.name); });

class AllocationState : public ::testing::Test {
protected:
    AllocationState() : space(kBlockSize, 1, 4000) { entry = space.newEntry(kAllocationShort, entryBlock); }

    // Leaves only single free blocks, so that every allocated block becomes
    // an extent of its own.
    void fragment()
    {
        for (int64_t block = 1; block < 4000; block += 2)
            ASSERT_TRUE(space.buffer().claimBlocks(block, 1));
    }

    // Counts only even blocks, since fragment claims every odd one; what remains is what the test
    // itself allocated among them.
    int64_t usedBlocks()
    {
        int64_t used = 0;
        for (int64_t block = 0; block < 4000; block += 2)
            used += space.buffer().getBlockFlags(block) != fs::IBlockBuffer::kFree;
        return used;
    }

    CTestPartitionSpace space;
    int64_t entryBlock = 0;
    FileEntry* entry = nullptr;
};

TEST_F(AllocationState, growingAllocatesAndShrinkingReleasesTheTail)
{
    fragment();
    CAllocationState state(space, entry, 0);
    // With every free block isolated, 300 full blocks and 5 bytes give 301 single-block extents,
    // more than the entry holds, so one continuation is chained.
    state.setSize(300 * kBlockSize + 5);
    EXPECT_EQ(300u * kBlockSize + 5, entry->informationLength);
    EXPECT_EQ(1u, state.getContinuations().size());
    auto extents = walkBack(space, entry, entryBlock);
    ASSERT_EQ(301u, extents.size());
    EXPECT_EQ(5, std::get<2>(extents.back()));

    // 101 extents fit in the entry again, so the continuation is released; only the entry and 101
    // data blocks remain among the even blocks.
    state.setSize(100 * kBlockSize + 7);
    extents = walkBack(space, entry, entryBlock);
    ASSERT_EQ(101u, extents.size());
    EXPECT_EQ(7, std::get<2>(extents.back()));
    EXPECT_TRUE(state.getContinuations().empty());
    EXPECT_EQ(1 + 101, usedBlocks());
    EXPECT_EQ(100u * kBlockSize + 7, entry->informationLength);
}

TEST_F(AllocationState, shrinkingInsideAnExtentKeepsItsHead)
{
    CAllocationState state(space, entry, 0);
    state.setSize(10 * kBlockSize);
    ASSERT_EQ(1u, walkBack(space, entry, entryBlock).size());
    // The ten-block extent at block 1 keeps blocks 1 to 4 and frees block 5 onwards.
    state.setSize(3 * kBlockSize + 1);
    EXPECT_EQ((std::vector<Extent>{{0, 1, 3 * kBlockSize + 1}}), walkBack(space, entry, entryBlock));
    EXPECT_EQ(fs::IBlockBuffer::kAllocated, space.buffer().getBlockFlags(4));
    EXPECT_EQ(fs::IBlockBuffer::kFree, space.buffer().getBlockFlags(5));
}

TEST_F(AllocationState, growingWithinTheLastBlockOnlyLengthensTheLastExtent)
{
    CAllocationState state(space, entry, 0);
    state.setSize(1000);
    // 2048 bytes still fit in the one block, so the extent grows without claiming block 2.
    state.setSize(2048);
    EXPECT_EQ((std::vector<Extent>{{0, 1, 2048}}), walkBack(space, entry, entryBlock));
    EXPECT_EQ(fs::IBlockBuffer::kFree, space.buffer().getBlockFlags(2));
}

TEST_F(AllocationState, reopenedEntryKeepsItsChainAndAppendsBehindIt)
{
    fragment();
    {
        CAllocationState state(space, entry, 0);
        state.setSize(240 * kBlockSize);
        ASSERT_EQ(1u, state.getContinuations().size());
    }
    // A second state on the same entry must read the chain written by the first one.
    CAllocationState reopened(space, entry, 0);
    ASSERT_EQ(1u, reopened.getContinuations().size());
    // The new extent must land after all 240 chained ones.
    reopened.appendExtent(0, kDataStart, 100);
    const auto extents = walkBack(space, entry, entryBlock);
    ASSERT_EQ(241u, extents.size());
    EXPECT_EQ((Extent{0, kDataStart, 100}), extents.back());
}

TEST_F(AllocationState, changingTheTypeDropsTheDescriptors)
{
    CAllocationState state(space, entry, 0);
    state.appendExtent(0, 50, 4096);
    // Setting the current type leaves the descriptors in place.
    state.setAllocationType(kAllocationShort);
    EXPECT_EQ(4096u, entry->informationLength);
    // A different type drops all descriptors and resets the length to zero; type 4 is refused.
    state.setAllocationType(kAllocationLong);
    EXPECT_EQ(kAllocationLong, entry->icbTag.flags & 7);
    EXPECT_EQ(0u, entry->lengthOfAllocationDescriptors);
    EXPECT_EQ(0u, entry->informationLength);
    EXPECT_THROW(state.setAllocationType(4), fs::CUnsupported);
}

TEST_F(AllocationState, extentsLongerThanTheFieldAreSplitIntoWholeBlockPieces)
{
    CAllocationState state(space, entry, 0);
    const int64_t length = (int64_t(1) << 31) + 10;
    state.appendExtent(0, kDataStart, length);
    // Pieces are one block short of 2^30 bytes, 524287 blocks each; two of them leave 4106 bytes
    // for the third.
    const int64_t piece = (int64_t(1) << 30) - kBlockSize;
    const int64_t pieceBlocks = piece / kBlockSize;
    EXPECT_EQ((std::vector<Extent>{{0, kDataStart, piece},
                                   {0, kDataStart + pieceBlocks, piece},
                                   {0, kDataStart + 2 * pieceBlocks, length - 2 * piece}}),
              walkBack(space, entry, entryBlock));
    EXPECT_EQ(uint64_t(length), entry->informationLength);
}

TEST_F(AllocationState, locationsBeyond32BitsAreRefused)
{
    CAllocationState state(space, entry, 0);
    // The extent's last block must also fit in 32 bits: 0xFFFFFFFF with two blocks is refused,
    // with one block accepted.
    EXPECT_THROW(state.appendExtent(0, int64_t(1) << 32, 2048), fs::CUnsupported);
    EXPECT_THROW(state.appendExtent(0, 0xFFFFFFFF, 4096), fs::CUnsupported);
    EXPECT_NO_THROW(state.appendExtent(0, 0xFFFFFFFF, 2048));
    EXPECT_EQ(2048u, entry->informationLength);
}

TEST_F(AllocationState, emptyExtentsAreNotRecordedSinceTheyWouldEndTheList)
{
    CAllocationState state(space, entry, 0);
    // A zero-length descriptor would mark the end of the list for a reader.
    state.appendExtent(0, 10, 0);
    state.appendExtent(0, 20, 2048);
    EXPECT_EQ((std::vector<Extent>{{0, 20, 2048}}), walkBack(space, entry, entryBlock));
}

TEST_F(AllocationState, embeddedDataGrowsWithZerosWithinTheEntry)
{
    entry->icbTag.flags = kAllocationEmbedded;
    CAllocationState state(space, entry, 0);
    EXPECT_EQ(1872, state.getEmbeddedCapacity());
    state.setSize(10);
    std::memcpy(state.getEntry().getDescriptorArea(), "0123456789", 10);
    // Shrinking to 4 and growing back to 8 must zero bytes 4 to 7 rather than bring back the old
    // digits.
    state.setSize(4);
    state.setSize(8);
    EXPECT_EQ(0, std::memcmp(state.getEntry().getDescriptorArea(), "0123\0\0\0\0", 8));
    EXPECT_EQ(8u, entry->informationLength);
    EXPECT_EQ(8u, entry->lengthOfAllocationDescriptors);
}

TEST_F(AllocationState, convertingEmbeddedDataWithoutSpaceChangesNothing)
{
    CTestPartitionSpace small(kBlockSize, 1, 2);
    int64_t block = 0;
    FileEntry* tiny = small.newEntry(kAllocationEmbedded, block);
    CAllocationState state(small, tiny, 0);
    state.setSize(100);
    // Growing past the embedded capacity needs blocks the small space cannot give; the failure
    // must leave the entry embedded with its 100 bytes.
    EXPECT_THROW(state.setSize(3 * kBlockSize), fs::CNotEnoughSpace);
    EXPECT_EQ(kAllocationEmbedded, tiny->icbTag.flags & 7);
    EXPECT_EQ(100u, tiny->informationLength);
}

TEST_F(AllocationState, corruptExistingChainIsRefused)
{
    fragment();
    {
        CAllocationState state(space, entry, 0);
        state.setSize(240 * kBlockSize);
        auto* data = state.getContinuations()[0].data;
        // Flips a bit of the continuation's recorded length while the state is still open, so
        // reopening finds a chain that does not verify.
        data[20] ^= 1;
    }
    EXPECT_THROW(CAllocationState(space, entry, 0), fs::CFilesystemCorrupt);
}

}  // namespace
