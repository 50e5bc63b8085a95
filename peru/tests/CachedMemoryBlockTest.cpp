/*
 * Tests memory blocks from a memory manager, whose capacity is the power of two just above the
 * requested size. Size class k holds capacity 2^(k+1), so 1 byte lands in class 0 with capacity 2,
 * and 4000 bytes land in class 11 with capacity 4096. Growing a block past its capacity swaps its
 * buffer for a larger one and returns the old buffer to the manager's pool, while shrinking only
 * cuts the size. The tests also cover content operations, reading a serialized block back, blocks
 * built without a manager, and concurrent releases that must hand a block back to the pool once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "peru/CCachedMemoryBlock.h"
#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryManager.h"
#include "peru/createObject.h"
#include "dataStreamTestSupport.h"

namespace peru {
namespace {

// Builds a manager with the given number of size classes; 30 covers every size used here, while a
// smaller count caps growth, as the 4-class test shows.
P<CMemoryManager> makeManager(int32_t classes = 30) {
    return createObject<CMemoryManager>(__FILE__, __LINE__, classes);
}

// dynamic_cast yields null for a block of another type, and the tests dereference the result, so
// they rely on the manager handing out CCachedMemoryBlock.
CCachedMemoryBlock* cached(const P<IMemoryBlock>& block) {
    return dynamic_cast<CCachedMemoryBlock*>(block.get());
}

void fillPattern(IMemoryBlock* block) {
    // Writes byte index*7, truncated to 8 bits, over the whole current size (index 40 gives 280,
    // stored as 24), so moved or lost content shows up as a mismatch.
    for (int32_t index = 0; index < block->getSize(); ++index) block->getData()[index] = static_cast<uint8_t>(index * 7);
}

bool hasPattern(const IMemoryBlock* block, int32_t count) {
    // Checks only the first count bytes, so a prefix can be verified after the size shrank or the
    // buffer moved.
    for (int32_t index = 0; index < count; ++index)
        if (block->getData()[index] != static_cast<uint8_t>(index * 7)) return false;
    return true;
}

TEST(CachedMemoryBlockTest, CapacityIsThePowerOfTwoAboveTheClass) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> one = manager->createBlock(1);
    P<IMemoryBlock> three = manager->createBlock(3);
    EXPECT_EQ(0, cached(one)->getSizeClass());
    EXPECT_EQ(2, one->getCapacity());
    EXPECT_EQ(1, cached(three)->getSizeClass());
    EXPECT_EQ(4, three->getCapacity());
}

TEST(CachedMemoryBlockTest, GrowingTradesBuffersWithALargerBlock) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> block = manager->createBlock(4000);
    // 4000 rounds up to 4096 = 2^12, size class 11.
    ASSERT_EQ(4096, block->getCapacity());
    fillPattern(block);
    // 5000 exceeds 4096, so the block moves to the next power above, 8192 in class 12, and all
    // 4000 bytes must be copied across.
    block->setCapacity(5000);
    EXPECT_EQ(8192, block->getCapacity());
    EXPECT_EQ(12, cached(block)->getSizeClass());
    EXPECT_EQ(4000, block->getSize());
    EXPECT_TRUE(hasPattern(block, 4000));
    // The old buffer went back to the pool inside the other block.
    EXPECT_EQ(1, manager->getPooledBlockCount(11));
    EXPECT_EQ(0, manager->getPooledBlockCount(12));
    EXPECT_EQ(2048u, manager->getCachedSize());
    // 2048 is itself a power of two, so it falls in class 11 with capacity 4096, the class just
    // returned to the pool.
    P<IMemoryBlock> pooled = manager->createBlock(2048);
    EXPECT_EQ(4096, pooled->getCapacity());
    EXPECT_EQ(11, cached(pooled)->getSizeClass());
}

TEST(CachedMemoryBlockTest, SmallerCapacityOnlyCutsTheSize) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> block = manager->createBlock(200);
    ASSERT_EQ(256, block->getCapacity());
    fillPattern(block);
    const uint8_t* data = block->getData();
    // A smaller capacity keeps the same buffer and only truncates the size to 100.
    block->setCapacity(100);
    EXPECT_EQ(100, block->getSize());
    EXPECT_EQ(256, block->getCapacity());
    EXPECT_EQ(data, block->getData());
    EXPECT_TRUE(hasPattern(block, 100));
    // A capacity above the size but within the buffer neither grows the size nor reallocates.
    block->setCapacity(150);
    EXPECT_EQ(100, block->getSize());
    EXPECT_THROW(block->setCapacity(-1), CInvalidArgError);
}

TEST(CachedMemoryBlockTest, GrowthBySetSizeSetDataAndAppendKeepsTheContent) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> block = manager->createBlock(3);
    std::memcpy(block->getData(), "abc", 3);
    // 8 bytes exceed capacity 4, so the new capacity is the power above 8, which is 16.
    block->append("defgh", 5);
    EXPECT_EQ(8, block->getSize());
    EXPECT_EQ(16, block->getCapacity());
    EXPECT_EQ(0, std::memcmp(block->getData(), "abcdefgh", 8));
    // Source and destination share the buffer, and 16 bytes exactly fill capacity 16, so no growth
    // happens.
    block->append(block->getData(), 8);
    EXPECT_EQ(0, std::memcmp(block->getData(), "abcdefghabcdefgh", 16));
    EXPECT_EQ(16, block->getCapacity());
    // Appending the block to itself through growth.
    block->append(block->getData(), 16);
    EXPECT_EQ(0, std::memcmp(block->getData(), "abcdefghabcdefghabcdefghabcdefgh", 32));
    EXPECT_EQ(64, block->getCapacity());
    // An overlapping copy: bytes 8 to 11, "abcd", move to the front, and the size becomes 4.
    block->setData(block->getData() + 8, 4);
    EXPECT_EQ(0, std::memcmp(block->getData(), "abcd", 4));
    std::string longText(300, 'x');
    block->setData(longText.data(), 300);
    EXPECT_EQ(512, block->getCapacity());
    EXPECT_EQ(0, std::memcmp(block->getData(), longText.data(), 300));
    // Growing the size keeps the first 300 bytes, and 1000 needs capacity 1024.
    block->setSize(1000);
    EXPECT_EQ(1024, block->getCapacity());
    EXPECT_EQ(0, std::memcmp(block->getData(), longText.data(), 300));
    EXPECT_THROW(block->setData("x", -1), CInvalidArgError);
}

TEST(CachedMemoryBlockTest, CompareAndStartsWith) {
    P<CMemoryManager> manager = makeManager();
    struct Case {
        const char* left;
        const char* right;
        int result;
    };
    // A byte mismatch gives -1 or 1, with bytes compared as unsigned so 0xFF sorts after 0x01.
    // When one side is a prefix of the other, the result is the length difference, 3 - 5 = -2.
    const Case cases[] = {{"abc", "abcde", -2}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "abc", 0},
                          {"", "", 0},          {"\xff", "\x01", 1}};
    for (const Case& c : cases) {
        P<IMemoryBlock> left = manager->createBlock(0);
        P<IMemoryBlock> right = manager->createBlock(0);
        left->setData(c.left, static_cast<int32_t>(std::strlen(c.left)));
        right->setData(c.right, static_cast<int32_t>(std::strlen(c.right)));
        EXPECT_EQ(c.result, left->compare(right)) << c.left << " " << c.right;
    }
    P<IMemoryBlock> whole = manager->createBlock(0);
    P<IMemoryBlock> prefix = manager->createBlock(0);
    whole->setData("abcdef", 6);
    prefix->setData("abc", 3);
    EXPECT_TRUE(whole->startsWith(prefix));
    EXPECT_FALSE(prefix->startsWith(whole));
}

TEST(CachedMemoryBlockTest, EraseAndFillWorkInPlace) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> block = manager->createBlock(0);
    block->setData("0123456789", 10);
    // Removes 3 bytes starting at offset 2, "234", shifting the tail left.
    block->erase(2, 3);
    ASSERT_EQ(7, block->getSize());
    EXPECT_EQ(0, std::memcmp(block->getData(), "0156789", 7));
    // Fill covers only the current 7 bytes.
    block->fill(0xAB);
    for (int32_t index = 0; index < 7; ++index) EXPECT_EQ(0xAB, block->getData()[index]);
}

TEST(CachedMemoryBlockTest, GrowthBeyondTheClassTableIsACastError) {
    // Only classes 0 to 3 exist, so the largest capacity is 16.
    P<CMemoryManager> manager = makeManager(4);
    P<IMemoryBlock> block = manager->createBlock(10);
    fillPattern(block);
    // 20 would need class 4 with capacity 32, which this manager lacks; the error leaves size,
    // capacity and content untouched.
    EXPECT_THROW(block->setCapacity(20), CCastError);
    EXPECT_EQ(10, block->getSize());
    EXPECT_EQ(16, block->getCapacity());
    EXPECT_TRUE(hasPattern(block, 10));
}

TEST(CachedMemoryBlockTest, ABlockWithoutManagerIsDestroyedAndGrowsOnItsOwn) {
    // No manager: size 5 in class 2, capacity 8.
    P<CCachedMemoryBlock> block = createObject<CCachedMemoryBlock>(__FILE__, __LINE__, nullptr, 5, 2);
    EXPECT_EQ(8, block->getCapacity());
    fillPattern(block);
    // Without a manager the block still grows, here from 40 up to 64.
    block->setCapacity(40);
    EXPECT_EQ(64, block->getCapacity());
    EXPECT_EQ(5, block->getSize());
    EXPECT_TRUE(hasPattern(block, 5));
    EXPECT_EQ(1, block->getRefCount());
    // The last release frees it (checked by the leak sanitizer).
}

TEST(CachedMemoryBlockTest, ConstructorRejectsSizesOutsideTheClass) {
    // The size must be below the class capacity (8 is not below 2^3 = 8) and not negative, and
    // class 30 and class -1 are both rejected.
    EXPECT_THROW(createObject<CCachedMemoryBlock>(__FILE__, __LINE__, nullptr, 8, 2), CInvalidArgError);
    EXPECT_THROW(createObject<CCachedMemoryBlock>(__FILE__, __LINE__, nullptr, -1, 2), CInvalidArgError);
    EXPECT_THROW(createObject<CCachedMemoryBlock>(__FILE__, __LINE__, nullptr, 1, 30), CInvalidArgError);
    EXPECT_THROW(createObject<CCachedMemoryBlock>(__FILE__, __LINE__, nullptr, 1, -1), CInvalidArgError);
}

TEST(CachedMemoryBlockTest, SerializedBlockReadsBackIntoAPooledBlockThatGrows) {
    P<CMemoryManager> manager = makeManager();
    P<IMemoryBlock> source = manager->createBlock(3000);
    fillPattern(source);
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    P<CDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, target);
    source->serialize(out);
    const std::vector<uint8_t> wire = test::bytesOf(target);
    // The wire form is a 4-byte length followed by the 3000 data bytes.
    ASSERT_EQ(4u + 3000u, wire.size());

    // The copy starts in class 2 with capacity 8, so reading 3000 bytes must grow it.
    P<IMemoryBlock> copy = manager->createBlock(5);
    ASSERT_TRUE(copy->deserialize(test::dataInOf(wire)));
    EXPECT_EQ(3000, copy->getSize());
    EXPECT_EQ(4096, copy->getCapacity());
    EXPECT_EQ(0, copy->compare(source));
    // The small buffer it started with went back to the pool.
    EXPECT_EQ(1, manager->getPooledBlockCount(2));
}

// The use count changes atomically: however the references of several
// threads interleave, the block reaches the pool exactly once.
TEST(CachedMemoryBlockTest, ConcurrentReleasesHandTheBlockBackOnce) {
    P<CMemoryManager> manager = makeManager();
    for (int round = 0; round < 20; ++round) {
        // detach hands over the single reference as a raw pointer, so the threads below own every
        // reference.
        IMemoryBlock* block = manager->createBlock(100).detach();
        const int threadCount = 4;
        // Three more references make four, one for each thread's final release.
        for (int index = 1; index < threadCount; ++index) block->addRef();
        std::vector<std::thread> threads;
        for (int index = 0; index < threadCount; ++index)
            threads.emplace_back([block] {
                for (int step = 0; step < 1000; ++step) {
                    // Each add/release pair keeps the count at one or more while the thread still
                    // holds its own reference, so only the last final release can return the
                    // block.
                    block->addRef();
                    block->release();
                }
                block->release();
            });
        for (std::thread& thread : threads) thread.join();
        // 100 bytes is class 6 with capacity 128, and exactly one block must be in that pool.
        ASSERT_EQ(1, manager->getPooledBlockCount(6)) << round;
        P<IMemoryBlock> reused = manager->createBlock(100);
        // The pooled object itself is reused, so it equals block again; block is only compared
        // after its release, never dereferenced.
        EXPECT_EQ(block, reused.get());
        EXPECT_EQ(0, manager->getPooledBlockCount(6));
    }
}

} // namespace
} // namespace peru
