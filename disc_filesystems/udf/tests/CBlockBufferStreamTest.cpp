/*
 * Tests a block read stream that exposes a run of blocks from a CBlockBuffer. The tests cover
 * sequential reads with position tracking, skipping and rewinding, interface queries, holding an
 * allocator reference, and byte reads through the engine's block-to-byte stream. The fixture fills
 * a buffer with a mix of zero blocks, memory-written blocks and source-backed blocks. expected()
 * rebuilds the same image block by block, so any read can be compared byte for byte. Each test
 * creates its stream with new and drops it with Release.
 */
#include "disc_filesystems/udf/CBlockBufferStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CPatternBlockSource.h"
#include "disc_filesystems/udf/CBlockBuffer.h"
#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

using fs::CBlockBuffer;
using fs::IBlockBuffer;

namespace {

constexpr int64_t kBlockSize = 32;

// A buffer whose blocks 5-24 hold zeros, memory copies and source data in
// turn; expected() is what each block must read as.
class BlockBufferStream : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> written(3 * kBlockSize, 0xC3);
        ASSERT_EQ(3, buffer.writeBlocks(8, written.data(), 3));
        ASSERT_TRUE(buffer.assignSource(&source, 40, 12, 6, IBlockBuffer::kSourced));
        const std::vector<uint8_t> one(kBlockSize, 0x11);
        // This write comes after the 12-17 mapping, so block 14 reads 0x11 rather than source
        // block 42. expected() tests block 14 before the 12-17 range for the same reason.
        ASSERT_EQ(1, buffer.writeBlocks(14, one.data(), 1));
        ASSERT_TRUE(buffer.assignSource(&source, 90, 22, 10, IBlockBuffer::kSourced));
    }

    // Later writes are checked first, so each block matches what the buffer holds last. For
    // example, block 13 gives patternBlock(41), block 14 gives 0x11, and block 20, which was never
    // touched, gives zeros.
    static std::vector<uint8_t> expected(int64_t first, int64_t count) {
        std::vector<uint8_t> image;
        for (int64_t block = first; block < first + count; ++block) {
            std::vector<uint8_t> data(kBlockSize, 0);
            if (block >= 8 && block < 11)
                data.assign(kBlockSize, 0xC3);
            else if (block == 14)
                data.assign(kBlockSize, 0x11);
            else if (block >= 12 && block < 18)
                data = CPatternBlockSource::patternBlock(40 + block - 12, kBlockSize);
            else if (block >= 22 && block < 32)
                data = CPatternBlockSource::patternBlock(90 + block - 22, kBlockSize);
            image.insert(image.end(), data.begin(), data.end());
        }
        return image;
    }

    // The whole 0 to 0x8FFFFFFF range starts free, so untouched blocks read as zeros.
    CBlockBuffer buffer{kBlockSize, 0, 0x8FFFFFFF, IBlockBuffer::kFree};
    CPatternBlockSource source{kBlockSize, 0, 1000};
};

TEST_F(BlockBufferStream, readsTheRunByteForByteWithItsPosition) {
    // The stream covers buffer blocks 5-24, so stream position 0 is buffer block 5.
    auto* stream = new CBlockBufferStream(&buffer, 5, 20);
    EXPECT_EQ(static_cast<uint32_t>(kBlockSize), stream->getBlockSize());
    EXPECT_EQ(20, stream->getBlockCount());
    EXPECT_EQ(20 * kBlockSize, stream->getLength());
    std::vector<uint8_t> image;
    // The first four chunks sum to 16 blocks, leaving 4. The request for 100 is cut to those 4,
    // and readBlocks returns 4 * 32 bytes, not a block count.
    const int64_t chunks[] = {3, 1, 7, 5, 100};
    int64_t position = 0;
    for (const int64_t chunk : chunks) {
        EXPECT_FALSE(stream->isAtEnd());
        // The 0xEE prefill makes any byte the stream did not write show up in the comparison.
        std::vector<uint8_t> part(static_cast<size_t>(chunk * kBlockSize), 0xEE);
        const int64_t n = std::min<int64_t>(chunk, 20 - position);
        EXPECT_EQ(n * kBlockSize, stream->readBlocks(part.data(), chunk)) << chunk;
        position += n;
        EXPECT_EQ(position, stream->getBlockPosition());
        EXPECT_EQ(position * kBlockSize, stream->getBytePosition());
        image.insert(image.end(), part.begin(), part.begin() + n * kBlockSize);
    }
    EXPECT_TRUE(stream->isAtEnd());
    EXPECT_EQ(expected(5, 20), image);
    std::vector<uint8_t> more(kBlockSize);
    EXPECT_EQ(0, stream->readBlocks(more.data(), 1));
    // A return of 0 shows the reference taken by new was the only one left.
    EXPECT_EQ(0, stream->Release());
}

TEST_F(BlockBufferStream, skipsAndRewinds) {
    auto* stream = new CBlockBufferStream(&buffer, 5, 20);
    struct {
        int64_t skip;
        bool ok;
        int64_t position;
    } const steps[] = {{4, true, 4}, {-1, false, 4}, {17, false, 4}, {16, true, 20}, {1, false, 20}, {0, true, 20}};
    for (const auto& s : steps) {
        EXPECT_EQ(s.ok, stream->skipBlocks(s.skip)) << s.skip;
        EXPECT_EQ(s.position, stream->getBlockPosition()) << s.skip;
    }
    EXPECT_TRUE(stream->isAtEnd());
    EXPECT_TRUE(stream->rewind());
    EXPECT_FALSE(stream->isAtEnd());
    EXPECT_EQ(0, stream->getBlockPosition());
    // Position 7 is buffer block 12, the first source-backed block, hence expected(12, 2).
    ASSERT_TRUE(stream->skipBlocks(7));
    std::vector<uint8_t> part(2 * kBlockSize);
    EXPECT_EQ(2 * kBlockSize, stream->readBlocks(part.data(), 2));
    EXPECT_EQ(expected(12, 2), part);
    EXPECT_EQ(0, stream->reserved1());
    EXPECT_TRUE(stream->reserved9());
    EXPECT_EQ(-1, stream->reserved12());
    stream->Release();
}

TEST_F(BlockBufferStream, answersItsInterfaceIds) {
    auto* stream = new CBlockBufferStream(&buffer, 0, 1);
    // Each successful query adds a reference, so the loop releases it again to keep the count
    // balanced for the final Release returning 0.
    for (const int32_t id : {0, 26}) {
        void* out = nullptr;
        ASSERT_TRUE(stream->QueryInterface(id, &out)) << id;
        EXPECT_EQ(static_cast<vlmx::IBlockReadStream*>(stream), out);
        stream->Release();
    }
    // The non-null starting value proves that a failed query clears the out pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(stream->QueryInterface(12, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, stream->Release());
}

// This allocator only counts references, and allocate returns null, so the test can check
// reference holding and nothing more.
class CCountingAllocator : public vlmx::IMemoryAllocator {
public:
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    vlmx::IMemoryBlock* allocate(int64_t) override { return nullptr; }
    int32_t references = 1;
};

TEST_F(BlockBufferStream, holdsTheAllocatorWhileItLives) {
    CCountingAllocator allocator;
    auto* stream = new CBlockBufferStream(&buffer, 0, 1, &allocator);
    // The count of 2 is the allocator's own initial reference plus the one the stream takes on
    // construction.
    EXPECT_EQ(2, allocator.references);
    stream->Release();
    EXPECT_EQ(1, allocator.references);
}

TEST_F(BlockBufferStream, readsThroughTheEngineAsOneImageStream) {
    vlmx::IManager* manager = VLMX_GetMan();
    ASSERT_NE(nullptr, manager);
    auto* blocks = new CBlockBufferStream(&buffer, 5, 20);
    vlmx::IReadStream* stream = manager->createStreamFromBlocks(blocks, 256, nullptr);
    // The block stream is released at once, so the engine stream must hold its own reference to
    // keep it alive for the reads below.
    blocks->Release();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(20 * kBlockSize, stream->GetLength());
    std::vector<uint8_t> image(20 * kBlockSize, 0xEE);
    // An odd read size crosses block boundaries.
    size_t done = 0;
    while (done < image.size()) {
        // 640 bytes read 45 at a time take 14 full reads (630 bytes) and a final read of 10. Most
        // reads start and end inside a 32-byte block.
        const auto n = static_cast<uint32_t>(std::min<size_t>(45, image.size() - done));
        ASSERT_TRUE(stream->ReadEx(image.data() + done, n)) << done;
        done += n;
    }
    EXPECT_EQ(expected(5, 20), image);
    stream->Release();
}

}  // namespace
