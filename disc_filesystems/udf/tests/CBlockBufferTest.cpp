/*
 * Tests CBlockBuffer, which keeps per-block flags, tags and content as runs of slices, and serves
 * reads from zeros, memory or a block source. The tests cover first-fit allocation within bounds,
 * claims, writes, source mapping and placement, release, materialization, enumerators, and tagged
 * first/end queries. Edge cases run as a parameter table against a fresh buffer spanning
 * 0x8FFFFFFF blocks. A final test drives a 300-block buffer with 1500 pseudo-random operations and
 * compares every block's flags and bytes, plus the free and written enumerations, against a plain
 * per-block model.
 */
#include "disc_filesystems/udf/CBlockBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "CPatternBlockSource.h"

using fs::CBlockBuffer;
using fs::IBlockBuffer;

namespace {

constexpr int64_t kBlockSize = 16;
constexpr int64_t kDiscBlocks = 0x8FFFFFFF;
const int kTagA = 1;
const int kTagB = 2;
// Tags are compared by address only, so two distinct ints give two distinct tags.
const fs::BlockTag tagA = &kTagA;
const fs::BlockTag tagB = &kTagB;

std::vector<uint8_t> filled(int64_t blocks, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(blocks * kBlockSize), value);
}

std::vector<uint8_t> readAll(IBlockBuffer& buffer, int64_t first, int64_t count) {
    // The 0xEE prefill exposes bytes a read leaves untouched. The helper also expects every
    // requested block to be read.
    std::vector<uint8_t> data(static_cast<size_t>(count * kBlockSize), 0xEE);
    EXPECT_EQ(count, buffer.readBlocks(first, data.data(), count));
    return data;
}

struct SEdgeCase {
    const char* name;
    // run returns its results as int64 values; bools and flags are widened so one vector can be
    // compared with expected.
    std::function<std::vector<int64_t>(CBlockBuffer&)> run;
    std::vector<int64_t> expected;
};

std::ostream& operator<<(std::ostream& out, const SEdgeCase& edge) {
    return out << edge.name;
}

class BlockBufferEdgeCases : public ::testing::TestWithParam<SEdgeCase> {};

TEST_P(BlockBufferEdgeCases, answerAsSpecified) {
    CBlockBuffer buffer(kBlockSize, 0, kDiscBlocks, IBlockBuffer::kFree);
    EXPECT_EQ(GetParam().expected, GetParam().run(buffer));
}

// Reads two blocks at each end of the huge range to show that untouched blocks read as zeros
// without the range being backed. A fresh buffer reports flags 1 everywhere and a single slice.
std::vector<int64_t> newBufferState(CBlockBuffer& b) {
    std::vector<uint8_t> head(2 * kBlockSize, 0xEE);
    std::vector<uint8_t> tail(2 * kBlockSize, 0xEE);
    b.readBlocks(0, head.data(), 2);
    b.readBlocks(kDiscBlocks - 2, tail.data(), 2);
    const bool zeros = head == filled(2, 0) && tail == filled(2, 0);
    return {b.getFirstBlock(), b.getEndBlock(), b.getBlockFlags(0), b.getBlockFlags(kDiscBlocks / 2),
            b.getBlockFlags(kDiscBlocks - 1), zeros, static_cast<int64_t>(b.getSliceCount())};
}

// Blocks 0-9 and 10-19 are allocated, then 0-9 is released. The next five-block request lands at 0
// again, not after 19, which shows the search starts from the bottom each time.
std::vector<int64_t> firstFit(CBlockBuffer& b) {
    const int64_t first = b.allocateBlocks(10, IBlockBuffer::kAllocated);
    const int64_t second = b.allocateBlocks(10, IBlockBuffer::kAllocated);
    b.releaseBlocks(first, 10);
    return {first, second, b.allocateBlocks(5, IBlockBuffer::kAllocated)};
}

// The calls are count, flags, minStart, maxEnd. A minStart of 100 gives 100. Sixty blocks cannot
// fit under maxEnd 50. Fifty fit exactly in 0-49. After that, even one more block under 50 fails.
std::vector<int64_t> bounds(CBlockBuffer& b) {
    return {b.allocateBlocks(10, IBlockBuffer::kAllocated, 100), b.allocateBlocks(60, IBlockBuffer::kAllocated, -1, 50),
            b.allocateBlocks(50, IBlockBuffer::kAllocated, -1, 50), b.allocateBlocks(1, IBlockBuffer::kAllocated, -1, 50)};
}

// Block 20 is taken first, so the claim over 15-24 fails. Blocks 15 and 24 keep flags 1, which
// shows a failed claim changes nothing. A claim starting at 21 then succeeds.
std::vector<int64_t> claimOverlap(CBlockBuffer& b) {
    b.claimBlocks(20, 1);
    const bool overlapping = b.claimBlocks(15, 10, tagA, IBlockBuffer::kAllocated);
    return {overlapping, b.getBlockFlags(15), b.getBlockFlags(20), b.getBlockFlags(24),
            b.claimBlocks(21, 10, tagA, IBlockBuffer::kAllocated)};
}

std::vector<int64_t> writeInMiddle(CBlockBuffer& b) {
    // After the reset the range is 0-999, all free. The one write splits it into free 0-499,
    // written 500, and free 501-999, which is what the combined-mask enumerator lists.
    b.reset(0, 1000, IBlockBuffer::kFree);
    const auto data = filled(1, 0x5A);
    b.writeBlocks(500, data.data(), 1);
    std::vector<int64_t> seen;
    for (auto e = b.createEnumerator(IBlockBuffer::kFree | IBlockBuffer::kWritten); e->isValid(); e->next()) {
        seen.push_back(e->getFirst());
        seen.push_back(e->getCount());
        seen.push_back(e->getFlags());
    }
    return seen;
}

// Tag A holds 0-4, 20 (written), 30-32 (source) and 40-41 (caller bit), while tag B holds 5-9 and
// 50-52. Mask 30 reaches tag A's block 41, giving end 42. Mask 22 stops at the source run, giving
// 33. Mask 2 sees only 0-4, because block 20 stopped counting once it was written. Tag B's end is
// 53, and so is the untagged end.
std::vector<int64_t> endOfTagged(CBlockBuffer& b) {
    b.allocateBlocks(5, tagA, IBlockBuffer::kAllocated, -1, -1);      // 0-4
    b.allocateBlocks(5, tagB, IBlockBuffer::kAllocated, -1, -1);      // 5-9
    const auto data = filled(1, 1);
    b.claimBlocks(20, 1, tagA, IBlockBuffer::kAllocated);
    b.writeBlocks(20, data.data(), 1);                                // written, tag A
    CPatternBlockSource source(kBlockSize, 0, 100);
    b.placeSource(&source, 0, 3, tagA, 30, -1);                        // 30-32 source-backed
    b.claimBlocks(40, 2, tagA, IBlockBuffer::kCallerBit);              // not in mask 22
    b.allocateBlocks(3, tagB, IBlockBuffer::kAllocated, 50, -1);      // 50-52, other tag
    return {b.findEndBlock(tagA, 30, -1, -1), b.findEndBlock(tagA, 22, -1, -1), b.findEndBlock(tagA, 2, -1, -1),
            b.findFirstBlock(tagA, 16, -1, -1), b.findEndBlock(tagB, 30, -1, -1), b.findEndBlock(30),
            b.getTaggedExtent(tagA, 30, -1, -1)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockBufferEdgeCases,
    ::testing::Values(SEdgeCase{"newBufferIsFreeAndReadsZeros", newBufferState, {0, kDiscBlocks, 1, 1, 1, 1, 1}},
                      SEdgeCase{"allocationIsFirstFit", firstFit, {0, 10, 0}},
                      SEdgeCase{"allocationRespectsBounds", bounds, {100, -1, 0, -1}},
                      SEdgeCase{"claimOverAllocatedBlockFails", claimOverlap, {0, 1, 2, 1, 1}},
                      SEdgeCase{"writeInMiddleLeavesThreeSlices",
                                writeInMiddle,
                                {0, 500, 1, 500, 1, IBlockBuffer::kWritten, 501, 499, 1}},
                      SEdgeCase{"endOfTaggedUsedBlocks", endOfTagged, {42, 33, 5, 30, 53, 53, 42}}),
    [](const auto& info) { return std::string(info.param.name); });

// Claiming 10-14 splits the single free slice into three. The flag checks probe both sides of each
// split, and 100 and -1 lie outside the range and answer 0.
TEST(BlockBuffer, slicesSplitAndQueriedAtRangeEnds) {
    CBlockBuffer buffer(kBlockSize, 0, 100, IBlockBuffer::kFree);
    ASSERT_TRUE(buffer.claimBlocks(10, 5, tagA, IBlockBuffer::kAllocated));
    struct {
        int64_t block;
        uint16_t flags;
    } const blocks[] = {{9, 1}, {10, 2}, {14, 2}, {15, 1}, {99, 1}, {100, 0}, {-1, 0}};
    for (const auto& b : blocks)
        EXPECT_EQ(b.flags, buffer.getBlockFlags(b.block)) << b.block;

    // Queries are clipped to minStart to maxEnd with an exclusive end. So 12 to open gives 12..15,
    // open to 12 gives 10..12, and both 15 to open and open to 10 find nothing.
    struct {
        int64_t minStart, maxEnd, first, end;
    } const queries[] = {
        {-1, -1, 10, 15}, {10, 15, 10, 15}, {12, -1, 12, 15}, {-1, 12, 10, 12}, {14, 15, 14, 15},
        {15, -1, -1, -1}, {-1, 10, -1, -1}, {0, 11, 10, 11},  {11, 13, 11, 13},
    };
    for (const auto& q : queries) {
        EXPECT_EQ(q.first, buffer.findFirstBlock(tagA, IBlockBuffer::kAllocated, q.minStart, q.maxEnd))
            << q.minStart << ".." << q.maxEnd;
        EXPECT_EQ(q.end, buffer.findEndBlock(tagA, IBlockBuffer::kAllocated, q.minStart, q.maxEnd))
            << q.minStart << ".." << q.maxEnd;
    }
    // A claim at the very end and the very start of the range.
    EXPECT_TRUE(buffer.claimBlocks(99, 1));
    EXPECT_TRUE(buffer.claimBlocks(0, 1));
    // A claim of 99 and 100 fails because block 100 is past the end. After the two single claims
    // the slices are 0, 1-9, 10-14, 15-98 and 99, five in all.
    EXPECT_FALSE(buffer.claimBlocks(99, 2));
    EXPECT_EQ(100, buffer.findEndBlock(IBlockBuffer::kAllocated));
    EXPECT_EQ(0, buffer.findFirstBlock(IBlockBuffer::kAllocated));
    EXPECT_EQ(5u, buffer.getSliceCount());
}

TEST(BlockBuffer, readsAMixOfZeroMemoryAndSourceBlocks) {
    CBlockBuffer buffer(kBlockSize, 0, 64, IBlockBuffer::kFree);
    CPatternBlockSource source(kBlockSize, 0, 1000);
    ASSERT_TRUE(buffer.assignSource(&source, 500, 10, 20, tagA, IBlockBuffer::kSourced));  // 10-29 <- 500-519
    const auto data = filled(2, 0x77);
    // Blocks 17-29 must still read source blocks 507-519 after the split, so the tail keeps its
    // offset into the source.
    ASSERT_EQ(2, buffer.writeBlocks(15, data.data(), 2));  // splits the mapped run
    const auto image = readAll(buffer, 0, 40);
    for (int64_t block = 0; block < 40; ++block) {
        for (int64_t i = 0; i < kBlockSize; ++i) {
            uint8_t expected = 0;
            if (block == 15 || block == 16)
                expected = 0x77;
            else if (block >= 10 && block < 30)
                expected = CPatternBlockSource::patternByte(500 + block - 10, i);
            ASSERT_EQ(expected, image[static_cast<size_t>(block * kBlockSize + i)]) << block << ":" << i;
        }
    }
}

TEST(BlockBuffer, shortSourceIsZeroedAndReported) {
    CBlockBuffer buffer(kBlockSize, 0, 64, IBlockBuffer::kFree);
    CPatternBlockSource source(kBlockSize, 0, 100);
    buffer.assignSource(&source, 0, 4, 8, tagA, IBlockBuffer::kSourced);
    // The source now delivers three blocks fewer than asked. The read returns 9: four free blocks
    // 0-3 plus five delivered blocks. The three missing blocks are zeroed rather than left as
    // 0xEE.
    source.setShortBy(3);
    std::vector<uint8_t> data(12 * kBlockSize, 0xEE);
    EXPECT_EQ(4 + 5, buffer.readBlocks(0, data.data(), 12));
    for (size_t i = 9 * kBlockSize; i < 12 * kBlockSize; ++i)
        ASSERT_EQ(0, data[i]) << i;
}

TEST(BlockBuffer, outOfRangeOperationsDoNothing) {
    // This buffer covers blocks 100-149. The ranges fall before the start, cross the end, lie past
    // the end, start negative, and have negative or zero counts.
    CBlockBuffer buffer(kBlockSize, 100, 50, IBlockBuffer::kFree);
    auto data = filled(2, 1);
    struct {
        int64_t first, count;
    } const ranges[] = {{99, 1}, {149, 2}, {150, 1}, {-5, 2}, {120, -1}, {120, 0}};
    for (const auto& r : ranges) {
        EXPECT_EQ(0, buffer.readBlocks(r.first, data.data(), r.count)) << r.first;
        EXPECT_EQ(0, buffer.writeBlocks(r.first, data.data(), r.count)) << r.first;
        // A zero-count claim or materialize succeeds as an empty operation, while every other
        // range fails.
        EXPECT_EQ(r.count == 0, buffer.claimBlocks(r.first, r.count)) << r.first;
        EXPECT_EQ(r.count == 0, buffer.materializeBlocks(r.first, r.count)) << r.first;
        // getBlockData at first + count is null both outside the range and on the free blocks 119
        // and 120.
        EXPECT_EQ(nullptr, buffer.getBlockData(r.first + r.count)) << r.first;
    }
    // data[0] still holding 1 and the single slice show that none of the failed calls wrote into
    // the buffer or split it.
    EXPECT_EQ(1, data[0]);
    EXPECT_EQ(1u, buffer.getSliceCount());
    EXPECT_EQ(-1, buffer.allocateBlocks(51, IBlockBuffer::kAllocated));
    EXPECT_EQ(-1, buffer.allocateBlocks(0, IBlockBuffer::kAllocated));
    // A zero-count allocation fails, but all 50 blocks can be taken at once starting at the
    // range's first block, 100.
    EXPECT_EQ(100, buffer.allocateBlocks(50, IBlockBuffer::kAllocated));
}

TEST(BlockBuffer, releasedBlocksReadZerosAndGiveMemoryBack) {
    CBlockBuffer buffer(kBlockSize, 0, 100, IBlockBuffer::kFree);
    const auto data = filled(3, 0x42);
    ASSERT_EQ(0, buffer.allocateBlocks(3, IBlockBuffer::kAllocated | IBlockBuffer::kWritten));
    buffer.writeBlocks(0, data.data(), 3);
    ASSERT_TRUE(buffer.releaseBlocks(0, 3));
    EXPECT_EQ(filled(3, 0), readAll(buffer, 0, 3));
    // Release drops the memory copy, so no block pointer is handed out for a released block.
    EXPECT_EQ(nullptr, buffer.getBlockData(1));
    // A new allocation over the same blocks starts from zeros, not old data.
    ASSERT_EQ(0, buffer.allocateBlocks(3, IBlockBuffer::kWritten));
    auto* block = static_cast<uint8_t*>(buffer.getBlockData(2));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, block[0]);
}

TEST(BlockBuffer, blockDataOnlyForSingleMemoryBlocks) {
    CBlockBuffer buffer(kBlockSize, 0, 100, IBlockBuffer::kFree);
    CPatternBlockSource source(kBlockSize, 0, 100);
    EXPECT_EQ(nullptr, buffer.getBlockData(0));  // free
    ASSERT_EQ(0, buffer.allocateBlocks(4, IBlockBuffer::kAllocated));
    EXPECT_EQ(nullptr, buffer.getBlockData(1));  // allocated, no copy yet
    ASSERT_TRUE(buffer.materializeBlocks(1, 2));
    // Materializing alone leaves the flags at allocated. Asking for the block's data pointer then
    // marks it written.
    EXPECT_EQ(IBlockBuffer::kAllocated, buffer.getBlockFlags(1));
    auto* data = static_cast<uint8_t*>(buffer.getBlockData(1));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(IBlockBuffer::kWritten, buffer.getBlockFlags(1));
    std::memset(data, 0x33, kBlockSize);
    EXPECT_EQ(filled(1, 0x33), readAll(buffer, 1, 1));
    // The same pointer comes back, so writes through it stay visible to later reads.
    EXPECT_EQ(data, buffer.getBlockData(1));

    buffer.assignSource(&source, 9, 10, 1, tagA, IBlockBuffer::kAllocated | IBlockBuffer::kSourced);
    EXPECT_EQ(nullptr, buffer.getBlockData(10));  // source-backed: never copied behind the caller's back
    // Materializing a source-backed block keeps its contents.
    ASSERT_TRUE(buffer.materializeBlocks(10, 1));
    EXPECT_EQ(CPatternBlockSource::patternBlock(9, kBlockSize), readAll(buffer, 10, 1));
}

TEST(BlockBuffer, enumeratorsFollowKindAndTag) {
    CBlockBuffer buffer(kBlockSize, 0, 100, IBlockBuffer::kFree);
    buffer.allocateBlocks(5, tagA, IBlockBuffer::kAllocated, -1, -1);
    buffer.allocateBlocks(2, tagB, IBlockBuffer::kWritten, -1, -1);
    buffer.allocateBlocks(3, tagA, IBlockBuffer::kWritten, -1, -1);
    auto collect = [](IBlockBuffer::IEnum& e) {
        std::vector<int64_t> seen;
        for (e.reset(); e.isValid(); e.next()) {
            seen.push_back(e.getFirst());
            seen.push_back(e.getCount());
        }
        return seen;
    };
    struct {
        fs::BlockTag tag;
        uint16_t kind;
        std::vector<int64_t> slices;
    } const cases[] = {
        {nullptr, IBlockBuffer::kFree, {10, 90}},
        {nullptr, IBlockBuffer::kWritten, {5, 1, 6, 1, 7, 1, 8, 1, 9, 1}},
        {tagA, IBlockBuffer::kWritten, {7, 1, 8, 1, 9, 1}},
        {tagA, IBlockBuffer::kAllocated | IBlockBuffer::kWritten, {0, 5, 7, 1, 8, 1, 9, 1}},
        {nullptr, IBlockBuffer::kAllocated, {0, 5}},
        {tagB, IBlockBuffer::kFree, {}},
    };
    for (const auto& c : cases) {
        auto e = buffer.createEnumerator(c.tag, c.kind);
        EXPECT_EQ(c.slices, collect(*e)) << c.kind;
        EXPECT_EQ(c.slices, collect(*e)) << "after reset " << c.kind;
    }
}

TEST(BlockBuffer, memoryFollowsWrittenBlocksNotTheRange) {
    CBlockBuffer buffer(2048, 0, kDiscBlocks, IBlockBuffer::kFree);
    // With 2048-byte blocks, the 0x80000000-block source mapped at 1000 leaves three slices: free
    // 0-999, the source run, and the free tail.
    CPatternBlockSource source(2048, 0, 0x80000000LL);
    const int64_t start = buffer.placeSource(&source, 0, 0x80000000LL, 1000, -1);
    ASSERT_EQ(1000, start);
    EXPECT_EQ(3u, buffer.getSliceCount());
    std::vector<uint8_t> last(2048);
    ASSERT_EQ(1, buffer.readBlocks(1000 + 0x7FFFFFFFLL, last.data(), 1));
    EXPECT_EQ(CPatternBlockSource::patternBlock(0x7FFFFFFFLL, 2048), last);
    // Reading the last mapped block pulls just that one block from the source, not the whole run.
    EXPECT_EQ(1, source.delivered());
    const int64_t run = buffer.allocateBlocks(1000, IBlockBuffer::kAllocated | IBlockBuffer::kWritten);
    EXPECT_EQ(0, run);
    // Each written block becomes its own slice, so the 1000 allocated blocks add 1000 slices to
    // the two that remain.
    EXPECT_EQ(1000u + 2u, buffer.getSliceCount());
}

// Drives a small buffer with a fixed pseudo-random series of operations and
// checks every block against a plain per-block model after each step.
TEST(BlockBuffer, matchesPerBlockModel) {
    constexpr int64_t kBlocks = 300;
    struct SBlock {
        uint16_t flags = IBlockBuffer::kFree;
        fs::BlockTag tag = nullptr;
        int kind = 0;  // 0 zeros, 1 memory byte, 2 source block
        int64_t value = 0;
    };
    std::vector<SBlock> model(kBlocks);
    CBlockBuffer buffer(kBlockSize, 0, kBlocks, IBlockBuffer::kFree);
    CPatternBlockSource source(kBlockSize, 0, 100000);
    const fs::BlockTag tags[] = {tagA, tagB};
    uint32_t seed = 12345;
    auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Mirrors the expected first fit: the lowest start in [lo, hi) whose count blocks all carry
    // the free bit. A negative minStart means 0 and a negative maxEnd means the buffer end. For
    // example, count 3 with maxEnd 2 returns -1.
    auto modelFirstFit = [&](int64_t count, int64_t minStart, int64_t maxEnd) -> int64_t {
        const int64_t lo = minStart < 0 ? 0 : minStart;
        const int64_t hi = maxEnd < 0 ? kBlocks : std::min(maxEnd, kBlocks);
        for (int64_t s = lo; s + count <= hi; ++s) {
            bool free = true;
            for (int64_t b = s; b < s + count && free; ++b)
                free = (model[static_cast<size_t>(b)].flags & IBlockBuffer::kFree) != 0;
            if (free)
                return s;
        }
        return -1;
    };
    // Operations 0-4 are allocate, claim, release, write and map source. The count is 1-12 and the
    // tag is picked at random each step.
    for (int step = 0; step < 1500; ++step) {
        const int op = static_cast<int>(random(5));
        const int64_t count = 1 + random(12);
        const fs::BlockTag tag = tags[random(2)];
        if (op == 0) {
            const uint16_t flags =
                random(3) == 0 ? IBlockBuffer::kAllocated | IBlockBuffer::kWritten : IBlockBuffer::kAllocated;
            const int64_t minStart = random(3) == 0 ? static_cast<int64_t>(random(kBlocks)) : -1;
            const int64_t maxEnd = random(3) == 0 ? static_cast<int64_t>(random(kBlocks + 1)) : -1;
            const int64_t expected = modelFirstFit(count, minStart, maxEnd);
            ASSERT_EQ(expected, buffer.allocateBlocks(count, tag, flags, minStart, maxEnd)) << step;
            // Allocation only takes free blocks, and free blocks in the model always have kind 0.
            // So an allocation without kWritten keeps reading zeros, and one with kWritten gets
            // zeroed memory.
            for (int64_t b = expected; expected >= 0 && b < expected + count; ++b) {
                auto& m = model[static_cast<size_t>(b)];
                m.flags = flags;
                m.tag = tag;
                if (flags & IBlockBuffer::kWritten) {
                    m.kind = 1;
                    m.value = 0;
                }
            }
        } else if (op == 1) {
            // A start in 0..300 - count keeps the whole run inside the buffer.
            const int64_t first = random(kBlocks - count + 1);
            bool allFree = true;
            for (int64_t b = first; b < first + count; ++b)
                allFree = allFree && model[static_cast<size_t>(b)].flags == IBlockBuffer::kFree;
            ASSERT_EQ(allFree, buffer.claimBlocks(first, count, tag, IBlockBuffer::kCallerBit)) << step;
            for (int64_t b = first; allFree && b < first + count; ++b) {
                model[static_cast<size_t>(b)].flags = IBlockBuffer::kCallerBit;
                model[static_cast<size_t>(b)].tag = tag;
            }
        } else if (op == 2) {
            const int64_t first = random(kBlocks - count + 1);
            // Release, write and source mapping succeed whatever the blocks held before, so the
            // model simply overwrites those blocks.
            ASSERT_TRUE(buffer.releaseBlocks(first, count)) << step;
            for (int64_t b = first; b < first + count; ++b)
                model[static_cast<size_t>(b)] = SBlock{};
        } else if (op == 3) {
            const int64_t first = random(kBlocks - count + 1);
            const auto value = static_cast<uint8_t>(1 + random(200));
            const auto data = filled(count, value);
            ASSERT_EQ(count, buffer.writeBlocks(first, data.data(), count)) << step;
            for (int64_t b = first; b < first + count; ++b) {
                auto& m = model[static_cast<size_t>(b)];
                // A write replaces the flags with kWritten but keeps the block's tag, as the model
                // leaves tag untouched.
                m.flags = IBlockBuffer::kWritten;
                m.kind = 1;
                m.value = value;
            }
        } else {
            const int64_t first = random(kBlocks - count + 1);
            const int64_t sourceStart = random(50000);
            ASSERT_TRUE(buffer.assignSource(&source, sourceStart, first, count, tag, IBlockBuffer::kSourced)) << step;
            for (int64_t b = first; b < first + count; ++b) {
                auto& m = model[static_cast<size_t>(b)];
                m.flags = IBlockBuffer::kSourced;
                m.tag = tag;
                m.kind = 2;
                m.value = sourceStart + (b - first);
            }
        }

        const auto image = readAll(buffer, 0, kBlocks);
        std::vector<int64_t> freeBlocks;
        std::vector<int64_t> writtenBlocks;
        for (int64_t b = 0; b < kBlocks; ++b) {
            const auto& m = model[static_cast<size_t>(b)];
            ASSERT_EQ(m.flags, buffer.getBlockFlags(b)) << "step " << step << " block " << b;
            std::vector<uint8_t> expected(kBlockSize, 0);
            if (m.kind == 1)
                expected.assign(kBlockSize, static_cast<uint8_t>(m.value));
            else if (m.kind == 2)
                expected = CPatternBlockSource::patternBlock(m.value, kBlockSize);
            ASSERT_EQ(0, std::memcmp(expected.data(), image.data() + b * kBlockSize, kBlockSize))
                << "step " << step << " block " << b;
            if (m.flags & IBlockBuffer::kFree)
                freeBlocks.push_back(b);
            if (m.flags & IBlockBuffer::kWritten)
                writtenBlocks.push_back(b);
        }
        // Expands each enumerated slice into its block numbers, so slice boundaries do not matter,
        // only which blocks appear and in what order.
        auto blocksOf = [](IBlockBuffer::IEnum& e) {
            std::vector<int64_t> blocks;
            for (; e.isValid(); e.next())
                for (int64_t b = e.getFirst(); b < e.getFirst() + e.getCount(); ++b)
                    blocks.push_back(b);
            return blocks;
        };
        ASSERT_EQ(freeBlocks, blocksOf(*buffer.createEnumerator(IBlockBuffer::kFree))) << step;
        ASSERT_EQ(writtenBlocks, blocksOf(*buffer.createEnumerator(IBlockBuffer::kWritten))) << step;
    }
}

}  // namespace
