/*
 * Tests CWindowedBlockBuffer, a view of a parent CBlockBuffer shifted by a block offset and
 * optionally bounded by a count. Each test drives the window with window-relative block numbers
 * and checks the parent at the shifted numbers. Together they show that blocks the window
 * allocates are tagged with the window in the parent, and that reads, writes, claims and releases
 * reaching outside the bounds are refused rather than clipped. They also show that enumerators cut
 * parent slices to the window, and that nested windows add their offsets.
 */
#include "disc_filesystems/udf/CWindowedBlockBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CPatternBlockSource.h"
#include "disc_filesystems/udf/CBlockBuffer.h"

using fs::CBlockBuffer;
using fs::CWindowedBlockBuffer;
using fs::IBlockBuffer;

namespace {

constexpr int64_t kBlockSize = 8;
constexpr int64_t kOffset = 1000;
const int kOtherTag = 1;

class WindowedBlockBuffer : public ::testing::Test {
protected:
    // The parent starts all free, and the window covers its blocks 1000 to 1099.
    CBlockBuffer parent{kBlockSize, 0, 0x8FFFFFFF, IBlockBuffer::kFree};
    CWindowedBlockBuffer window{&parent, kOffset, 100};
};

TEST_F(WindowedBlockBuffer, reportsItsPlaceInTheParent) {
    EXPECT_EQ(kOffset, window.getFirstBlock());
    EXPECT_EQ(100, window.getBlockCount());
    EXPECT_EQ(kOffset + 100, window.getEndBlock());
    EXPECT_EQ(kBlockSize, window.getBlockSize());
    // Without a count, the window reports the parent's full count, not the count left after its
    // offset.
    CWindowedBlockBuffer open(&parent, 5);
    EXPECT_EQ(0x8FFFFFFF, open.getBlockCount());
}

TEST_F(WindowedBlockBuffer, allocationOnEmptyParentIsRelativeAndTaggedWithTheWindow) {
    CWindowedBlockBuffer wide(&parent, kOffset);
    // The window's first free block is its block 0, which is parent block 1000. Parent block 0
    // stays free, and the parent's find calls tagged with wide see only that one block.
    EXPECT_EQ(0, wide.allocateBlocks(1, IBlockBuffer::kAllocated));
    EXPECT_EQ(IBlockBuffer::kAllocated, parent.getBlockFlags(kOffset));
    EXPECT_EQ(kOffset + 1, parent.findEndBlock(&wide, IBlockBuffer::kUsed, -1, -1));
    EXPECT_EQ(kOffset, parent.findFirstBlock(&wide, IBlockBuffer::kUsed, -1, -1));
    EXPECT_EQ(IBlockBuffer::kFree, parent.getBlockFlags(0));
}

TEST_F(WindowedBlockBuffer, translatesEveryBlockNumber) {
    const std::vector<uint8_t> data(2 * kBlockSize, 0x61);
    CPatternBlockSource source(kBlockSize, 0, 1000);
    // Rows run in order, and some depend on earlier ones: release frees the block claim took at
    // 10, and blockData turns the block materialized at 12 into written. Write at 3 covers blocks
    // 3 and 4; assign maps source blocks 7 to 9 onto 20 to 22; allocate with 30 returns 30 and
    // fills 31. Each row names the parent block, 1000 past the window block, whose flags it
    // expects both ways.
    struct {
        const char* what;
        std::function<bool()> operation;
        int64_t parentBlock;
        uint16_t parentFlags;
    } const cases[] = {
        {"write", [&] { return window.writeBlocks(3, data.data(), 2) == 2; }, kOffset + 4, IBlockBuffer::kWritten},
        {"claim", [&] { return window.claimBlocks(10, 1); }, kOffset + 10, IBlockBuffer::kAllocated},
        {"materialize", [&] { return window.materializeBlocks(12, 1); }, kOffset + 12, IBlockBuffer::kAllocated},
        {"assign",
         [&] { return window.assignSource(&source, 7, 20, 3, IBlockBuffer::kSourced); },
         kOffset + 22,
         IBlockBuffer::kSourced},
        {"release", [&] { return window.releaseBlocks(10, 1); }, kOffset + 10, IBlockBuffer::kFree},
        {"blockData", [&] { return window.getBlockData(12) != nullptr; }, kOffset + 12, IBlockBuffer::kWritten},
        {"allocate",
         [&] { return window.allocateBlocks(2, IBlockBuffer::kAllocated, 30) == 30; },
         kOffset + 31,
         IBlockBuffer::kAllocated},
        {"place", [&] { return window.placeSource(&source, 0, 1, 40, 50) == 40; }, kOffset + 40, IBlockBuffer::kSourced},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.operation()) << c.what;
        EXPECT_EQ(c.parentFlags, parent.getBlockFlags(c.parentBlock)) << c.what;
        EXPECT_EQ(c.parentFlags, window.getBlockFlags(c.parentBlock - kOffset)) << c.what;
    }
    std::vector<uint8_t> through(kBlockSize);
    std::vector<uint8_t> direct(kBlockSize);
    // Window block 22 holds source block 9, the last of the three assigned from 7, and reads the
    // same through the parent.
    ASSERT_EQ(1, window.readBlocks(22, through.data(), 1));
    ASSERT_EQ(1, parent.readBlocks(kOffset + 22, direct.data(), 1));
    EXPECT_EQ(CPatternBlockSource::patternBlock(9, kBlockSize), through);
    EXPECT_EQ(direct, through);
    // Used blocks now span 3 (the write) to 40 (the placed block), so the end is 41 and the tagged
    // extent is 41 - 3 = 38.
    EXPECT_EQ(3, window.findFirstBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(41, window.findEndBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(38, window.getTaggedExtent(IBlockBuffer::kUsed));
}

TEST_F(WindowedBlockBuffer, boundsStayInsideTheWindow) {
    // Used blocks just outside the window on both sides.
    parent.claimBlocks(kOffset - 1, 1);
    parent.claimBlocks(kOffset + 100, 1);
    const std::vector<uint8_t> data(5 * kBlockSize, 1);
    struct {
        int64_t first, count;
    } const outside[] = {{-1, 1}, {99, 2}, {100, 1}, {-3, 5}};
    for (const auto& r : outside) {
        std::vector<uint8_t> out(static_cast<size_t>(r.count * kBlockSize));
        EXPECT_EQ(0, window.readBlocks(r.first, out.data(), r.count)) << r.first;
        EXPECT_EQ(0, window.writeBlocks(r.first, data.data(), r.count)) << r.first;
        EXPECT_FALSE(window.claimBlocks(r.first, r.count)) << r.first;
        EXPECT_FALSE(window.releaseBlocks(r.first, r.count)) << r.first;
    }
    EXPECT_EQ(-1, window.findFirstBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(-1, window.findEndBlock(IBlockBuffer::kUsed));
    // 101 blocks cannot fit in a 100-block window, while 100 fit exactly from block 0. Parent
    // block 999 keeps its own flags throughout.
    EXPECT_EQ(-1, window.allocateBlocks(101, IBlockBuffer::kAllocated));
    EXPECT_EQ(0, window.allocateBlocks(100, IBlockBuffer::kAllocated));
    EXPECT_EQ(100, window.findEndBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(IBlockBuffer::kAllocated, parent.getBlockFlags(kOffset - 1));
}

TEST_F(WindowedBlockBuffer, usedBlockAtTheWindowEndIsFound) {
    window.claimBlocks(99, 1);
    EXPECT_EQ(100, window.findEndBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(99, window.findFirstBlock(IBlockBuffer::kUsed));
    EXPECT_EQ(100, window.findEndBlock(&window, IBlockBuffer::kUsed, -1, -1));
}

TEST_F(WindowedBlockBuffer, enumeratorCutsSlicesToTheWindow) {
    parent.claimBlocks(kOffset - 5, 10, &kOtherTag, IBlockBuffer::kAllocated);  // 995-1004
    parent.claimBlocks(kOffset + 50, 1, &kOtherTag, IBlockBuffer::kAllocated);
    parent.claimBlocks(kOffset + 95, 20, &kOtherTag, IBlockBuffer::kAllocated);  // 1095-1114
    parent.claimBlocks(kOffset + 200, 1, &kOtherTag, IBlockBuffer::kAllocated);
    parent.claimBlocks(10, 1, &kOtherTag, IBlockBuffer::kAllocated);
    // Slices tagged kOtherTag are clipped: 995-1004 becomes 0 with 5 blocks, and 1095-1114 becomes
    // 95 with 5. Blocks 1200 and 10 lie wholly outside and are skipped.
    auto e = window.createEnumerator(&kOtherTag, IBlockBuffer::kAllocated);
    std::vector<int64_t> seen;
    for (; e->isValid(); e->next()) {
        seen.push_back(e->getFirst());
        seen.push_back(e->getCount());
    }
    EXPECT_EQ((std::vector<int64_t>{0, 5, 50, 1, 95, 5}), seen);
    e->reset();
    EXPECT_EQ(0, e->getFirst());
    // Free slices are the gaps between those inside the window: 5 to 49 and 51 to 94.
    auto free = window.createEnumerator(IBlockBuffer::kFree);
    std::vector<int64_t> freeSlices;
    for (; free->isValid(); free->next()) {
        freeSlices.push_back(free->getFirst());
        freeSlices.push_back(free->getCount());
    }
    EXPECT_EQ((std::vector<int64_t>{5, 45, 51, 44}), freeSlices);
}

TEST_F(WindowedBlockBuffer, windowOfAWindowAddsBothOffsets) {
    // Inner block 0 is window block 10 and parent block 1010, so three allocated blocks end at
    // parent 1013 and at inner-relative 3.
    CWindowedBlockBuffer inner(&window, 10, 20);
    EXPECT_EQ(0, inner.allocateBlocks(3, IBlockBuffer::kAllocated));
    EXPECT_EQ(IBlockBuffer::kAllocated, parent.getBlockFlags(kOffset + 12));
    EXPECT_EQ(kOffset + 13, parent.findEndBlock(&inner, IBlockBuffer::kUsed, -1, -1));
    EXPECT_EQ(3, inner.findEndBlock(&inner, IBlockBuffer::kUsed, -1, -1));
}

}  // namespace
