// CBufferedIOStream: the stream contract, the queue of blocks, handing over
// blocks, reads across block edges, and the end seen only after close.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "peru/CBufferedIOStream.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryManager.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Each queue uses the default memory manager.
P<CBufferedIOStream> newQueue() {
    return createObject<CBufferedIOStream>(__FILE__, __LINE__);
}

std::vector<uint8_t> drain(CBufferedIOStream* queue) {
    // Reads exactly the queued byte count. The read is skipped when the queue is empty.
    std::vector<uint8_t> bytes(static_cast<size_t>(queue->getSize()));
    if (!bytes.empty()) queue->read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// A producer writes the bytes and closes: the consumer then sees the end.
struct BufferedStreamTraits {
    // Not enabled for this stream, unlike the base64 traits.
    static constexpr bool checksClosed = false;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        P<CBufferedIOStream> queue = newQueue();
        queue->write(bytes.data(), static_cast<int32_t>(bytes.size()));
        queue->close();
        return queue;
    }
    static P<IOutStream> makeOutput() { return newQueue(); }
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        // The written bytes are the ones still queued in the same object, drained through a cast.
        return drain(cast<CBufferedIOStream>(stream));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(BufferedIOStream, StreamContractTest, BufferedStreamTraits);

TEST(BufferedStreamTest, NewStreamIsOpenAndEmpty) {
    // The default constructor and an explicit null manager both give an open, empty stream.
    for (P<CBufferedIOStream> queue : {newQueue(), createObject<CBufferedIOStream>(__FILE__, __LINE__, nullptr)}) {
        EXPECT_FALSE(queue->isClosed());
        EXPECT_FALSE(queue->isEndOfStream());
        EXPECT_EQ(0, queue->getSize());
        EXPECT_EQ(0, queue->getPosition());
        EXPECT_FALSE(queue->getURI());
    }
}

TEST(BufferedStreamTest, WritesQueueAsBlocksAndReadSomeCrossesThem) {
    P<CBufferedIOStream> queue = newQueue();
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4, 5, 6, 7, 8};
    queue->write(first, 3);
    // A zero-length write queues nothing.
    queue->write(second, 0);
    queue->write(second, 5);
    EXPECT_EQ(8, queue->getSize());
    uint8_t got[4] = {};
    EXPECT_EQ(4, queue->readSome(got, 4));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(got, got + 4));
    EXPECT_EQ(4, queue->getSize());
    // Reads shrink the queued size but leave the position at 0.
    EXPECT_EQ(0, queue->getPosition());
    EXPECT_EQ((std::vector<uint8_t>{5, 6, 7, 8}), drain(queue));
}

// Each write takes its block from the stream's memory manager; a block read
// to its end goes back to the manager's pool, where the next write of its
// size class finds it.
TEST(BufferedStreamTest, BlocksComeFromTheGivenMemoryManagerAndGoBackToIt) {
    P<CMemoryManager> manager = createObject<CMemoryManager>(__FILE__, __LINE__, CMemoryManager::MAX_SIZE_CLASSES);
    P<CBufferedIOStream> queue = createObject<CBufferedIOStream>(__FILE__, __LINE__, manager.get());
    const std::vector<uint8_t> bytes = contractBytes(100);
    queue->write(bytes.data(), 3);     // class 1
    queue->write(bytes.data(), 100);   // class 6
    // Blocks still queued are not pooled, so the manager caches nothing yet.
    EXPECT_EQ(0u, manager->getCachedSize());
    std::vector<uint8_t> got(50);
    // Fifty bytes consume the 3-byte block completely, which returns it to pool class 1. They also
    // take 47 bytes of the 100-byte block, which stays queued.
    queue->read(got.data(), 50);
    EXPECT_EQ(1, manager->getPooledBlockCount(1));
    EXPECT_EQ(0, manager->getPooledBlockCount(6));
    got.resize(53);
    // The remaining 53 bytes finish the second block.
    queue->read(got.data(), 53);
    EXPECT_EQ(1, manager->getPooledBlockCount(6));
    // Cached size adds 1 shifted by the class for each pooled block: 2 + 64.
    EXPECT_EQ((uint64_t{1} << 1) + (uint64_t{1} << 6), manager->getCachedSize());

    queue->write(bytes.data(), 70);
    // A 70-byte write of the same class reuses the pooled block.
    EXPECT_EQ(0, manager->getPooledBlockCount(6));
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 70)), drain(queue));
    // Dropping the queue gives back what it still holds.
    queue->write(bytes.data(), 2);
    EXPECT_EQ(0, manager->getPooledBlockCount(1));
    queue = nullptr;
    // Releasing the last reference returns the queued 2-byte block.
    EXPECT_EQ(1, manager->getPooledBlockCount(1));
}

TEST(BufferedStreamTest, ReadSomeOnAnEmptyOpenStreamReturnsAtOnce) {
    P<CBufferedIOStream> queue = newQueue();
    uint8_t byte = 0;
    // An empty open queue returns 0 at once from every read and skip call.
    EXPECT_EQ(0, queue->readSome(&byte, 1));
    EXPECT_EQ(0, queue->readImmediate(&byte, 1));
    EXPECT_EQ(0, queue->skipSome(1));
    EXPECT_EQ(0, queue->skipImmediate(1));
    // Not at the end, since more bytes may still be written.
    EXPECT_FALSE(queue->isEndOfStream());
}

TEST(BufferedStreamTest, CloseEndsTheStreamButKeepsQueuedBytes) {
    P<CBufferedIOStream> queue = newQueue();
    const uint8_t bytes[] = {9, 8, 7};
    queue->write(bytes, 3);
    queue->close();
    EXPECT_TRUE(queue->isClosed());
    // Once closed, the queue reports end of stream even though three bytes are still queued.
    EXPECT_TRUE(queue->isEndOfStream());
    EXPECT_EQ(3, queue->getSize());
    uint8_t got[3] = {};
    // Reads 9 and 8, leaving 7.
    EXPECT_EQ(2, queue->readSome(got, 2));
    queue->write(bytes, 1); // a closed queue still accepts bytes
    EXPECT_EQ(2, queue->getSize());
    // Delivers the remaining 7, then the 9 written after close.
    EXPECT_EQ(2, queue->readSome(got, 3));
    EXPECT_EQ(7, got[0]);
    EXPECT_EQ(9, got[1]);
}

TEST(BufferedStreamTest, AddBlockHandsOverTheBlockItself) {
    P<CBufferedIOStream> queue = newQueue();
    // An empty block and null are accepted and add nothing.
    queue->addBlock(createObject<CMemoryBlock>(__FILE__, __LINE__, 0));
    queue->addBlock(nullptr);
    EXPECT_EQ(0, queue->getSize());
    const std::vector<uint8_t> bytes = contractBytes(10);
    queue->addBlock(createObject<CMemoryBlock>(__FILE__, __LINE__, 10, bytes.data()));
    EXPECT_EQ(10, queue->getSize());
    std::vector<uint8_t> got(10);
    queue->read(got.data(), 10);
    EXPECT_EQ(bytes, got);
    EXPECT_EQ(0, queue->getSize());
}

TEST(BufferedStreamTest, ClearBlocksDropsEverythingIncludingAPartlyReadBlock) {
    P<CBufferedIOStream> queue = newQueue();
    const std::vector<uint8_t> bytes = contractBytes(6);
    queue->write(bytes.data(), 6);
    queue->skip(2);
    // Drops the 4 unread bytes of the partly skipped block along with the block itself.
    queue->clearBlocks();
    EXPECT_EQ(0, queue->getSize());
    queue->write(bytes.data(), 3);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3)), drain(queue));
}

// Reads of the block size, one less and one more, over blocks of 8 bytes.
TEST(BufferedStreamTest, ReadsAtTheEdgesOfBlocks) {
    const std::vector<uint8_t> bytes = contractBytes(24);
    // Sizes below, at and above the 8-byte block edge, and across two and three blocks.
    for (int32_t readSize : {1, 7, 8, 9, 16, 23, 24}) {
        SCOPED_TRACE(readSize);
        P<CBufferedIOStream> queue = newQueue();
        for (int block = 0; block < 3; ++block) queue->write(bytes.data() + block * 8, 8);
        std::vector<uint8_t> got;
        std::vector<uint8_t> chunk(static_cast<size_t>(readSize));
        int32_t count = 0;
        while ((count = queue->readSome(chunk.data(), readSize)) > 0) {
            got.insert(got.end(), chunk.begin(), chunk.begin() + count);
            // Each read lowers the size by exactly the bytes it returned.
            EXPECT_EQ(24 - static_cast<int64_t>(got.size()), queue->getSize());
        }
        EXPECT_EQ(bytes, got);
    }
}

TEST(BufferedStreamTest, SkipsAtTheEdgesOfBlocks) {
    const std::vector<uint8_t> bytes = contractBytes(16);
    for (int32_t skipSize : {7, 8, 9, 15}) {
        SCOPED_TRACE(skipSize);
        P<CBufferedIOStream> queue = newQueue();
        queue->write(bytes.data(), 8);
        queue->write(bytes.data() + 8, 8);
        queue->skip(skipSize);
        EXPECT_EQ(16 - skipSize, queue->getSize());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + skipSize, bytes.end()), drain(queue));
    }
}

TEST(BufferedStreamTest, ReadBeyondTheQueueTakesItAllAndThrows) {
    P<CBufferedIOStream> queue = newQueue();
    const uint8_t bytes[] = {1, 2, 3};
    queue->write(bytes, 3);
    uint8_t got[5] = {};
    // The read copies all three queued bytes and then throws for the missing two.
    EXPECT_THROW(queue->read(got, 5), CEndOfStreamError);
    EXPECT_EQ(3, got[2]);
    EXPECT_EQ(0, queue->getSize());
    queue->write(bytes, 3);
    // skip throws after discarding all three bytes.
    EXPECT_THROW(queue->skip(4), CEndOfStreamError);
    EXPECT_EQ(0, queue->getSize());
    // The queue is still open, so it is not at the end.
    EXPECT_FALSE(queue->isEndOfStream());
}

TEST(BufferedStreamTest, NegativeCountsAreRefused) {
    P<CBufferedIOStream> queue = newQueue();
    uint8_t byte = 0;
    EXPECT_THROW(queue->read(&byte, -1), CInvalidArgError);
    EXPECT_THROW(queue->readSome(&byte, -1), CInvalidArgError);
    EXPECT_THROW(queue->skip(-1), CInvalidArgError);
    EXPECT_THROW(queue->skipSome(-1), CInvalidArgError);
    EXPECT_THROW(queue->write(&byte, -1), CInvalidArgError);
    EXPECT_EQ(0, queue->getSize());
}

TEST(BufferedStreamTest, WriteSomeTakesEverythingAndFlushDoesNothing) {
    P<CBufferedIOStream> queue = newQueue();
    const std::vector<uint8_t> bytes = contractBytes(5);
    // writeSome queues the whole count.
    EXPECT_EQ(5, queue->writeSome(bytes.data(), 5));
    queue->flush();
    EXPECT_EQ(bytes, drain(queue));
}

TEST(BufferedStreamTest, ABlockShortenedAfterItWasQueuedDeliversOnlyWhatItHolds) {
    P<CBufferedIOStream> queue = newQueue();
    const std::vector<uint8_t> bytes = contractBytes(8);
    P<IMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, 8, bytes.data());
    queue->addBlock(block);
    queue->write(bytes.data(), 2);
    // The queued block is shortened after it was added.
    block->setSize(3);
    std::vector<uint8_t> got(10, 0);
    // Three bytes come from the shortened block and two from the later write, five in all.
    EXPECT_EQ(5, queue->readSome(got.data(), 10));
    EXPECT_EQ(bytes[2], got[2]);
    EXPECT_EQ(bytes[0], got[3]);
    EXPECT_EQ(0, queue->getSize());
}

} // namespace
} // namespace peru::test
