/*
 * Tests CMemoryManager. It sorts each requested size into a class by the size's highest set bit.
 * For a class inside its table it hands out a pooled CCachedMemoryBlock whose capacity is
 * 2^(class+1); for a larger size it hands out a plain CMemoryBlock. When the last reference to a
 * pooled block goes, the block returns to its class's free list, and the next request of that
 * class takes it back, resized. getCachedSize counts 2^class for each pooled block rather than its
 * capacity. Blocks hold their manager, so the pool outlives the last outside reference to the
 * manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "peru/CCachedMemoryBlock.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryManager.h"
#include "peru/base64.h"
#include "peru/createObject.h"

namespace peru {
namespace {

// Builds a manager with the given number of size classes; valid counts run from 0 to 30, as
// RejectsBadArguments shows.
P<CMemoryManager> makeManager(int32_t classes) {
    return createObject<CMemoryManager>(__FILE__, __LINE__, classes);
}

TEST(MemoryManagerTest, SizeClassIsTheHighestSetBit) {
    struct Case {
        int32_t size;
        int32_t sizeClass;
    };
    // Zero falls in class 0 with one, so every size below 2 shares the smallest class; 0x7FFFFFFF
    // is the largest int32_t and lands in class 30.
    const Case cases[] = {{0, 0},    {1, 0},     {2, 1},     {3, 1},           {4, 2},
                          {7, 2},    {8, 3},     {1000, 9},  {1023, 9},        {1024, 10},
                          {4095, 11}, {4096, 12}, {1 << 29, 29}, {(1 << 30) - 1, 29}, {1 << 30, 30},
                          {0x7FFFFFFF, 30}};
    // Streaming c.size into the expectation labels a failure with the size that caused it.
    for (const Case& c : cases) EXPECT_EQ(c.sizeClass, CMemoryManager::sizeClassOf(c.size)) << c.size;
}

TEST(MemoryManagerTest, CreateBlockDrawsFromTheSizeClass) {
    struct Case {
        int32_t size;
        int32_t sizeClass;
        int32_t capacity;
    };
    // The capacity is twice the class's power of two, so the block always holds the size: 1000 is
    // class 9, and 2^10 = 1024 bytes cover it.
    const Case cases[] = {{0, 0, 2}, {1, 0, 2}, {2, 1, 4}, {3, 1, 4}, {1000, 9, 1024}, {1024, 10, 2048}};
    P<CMemoryManager> manager = makeManager(30);
    for (const Case& c : cases) {
        P<IMemoryBlock> block = manager->createBlock(c.size);
        // The dynamic_cast tells pooled blocks from plain ones, and it exposes the class and the
        // owning manager.
        auto* cached = dynamic_cast<CCachedMemoryBlock*>(block.get());
        ASSERT_NE(nullptr, cached) << c.size;
        EXPECT_EQ(c.size, block->getSize());
        EXPECT_EQ(c.sizeClass, cached->getSizeClass());
        EXPECT_EQ(c.capacity, block->getCapacity());
        EXPECT_EQ(manager.get(), cached->getManager());
    }
}

// With 4 classes the table covers classes 0 to 3, so 15 (class 3) is pooled but 16 (class 4) is
// not; releasing the plain block adds nothing to the cache.
TEST(MemoryManagerTest, SizesBeyondTheClassTableGetPlainBlocks) {
    P<CMemoryManager> manager = makeManager(4);
    P<IMemoryBlock> largestPooled = manager->createBlock(15);
    EXPECT_NE(nullptr, dynamic_cast<CCachedMemoryBlock*>(largestPooled.get()));
    P<IMemoryBlock> plain = manager->createBlock(16);
    ASSERT_NE(nullptr, dynamic_cast<CMemoryBlock*>(plain.get()));
    EXPECT_EQ(16, plain->getSize());
    plain = nullptr;
    EXPECT_EQ(0u, manager->getCachedSize());

    // With no classes at all, even a size of 0 gets a plain block.
    P<CMemoryManager> noClasses = makeManager(0);
    EXPECT_NE(nullptr, dynamic_cast<CMemoryBlock*>(noClasses->createBlock(0).get()));
}

TEST(MemoryManagerTest, CreateMemoryManagerHasThirtyClasses) {
    P<IMemoryManager> manager = createMemoryManager(__FILE__, __LINE__);
    auto* concrete = dynamic_cast<CMemoryManager*>(manager.get());
    ASSERT_NE(nullptr, concrete);
    EXPECT_EQ(30, concrete->getSizeClassCount());
    EXPECT_EQ(0u, manager->getCachedSize());
}

TEST(MemoryManagerTest, RejectsBadArguments) {
    // Class counts outside 0 to 30 and negative sizes throw CInvalidArgError; the failed request
    // leaves the cache at zero.
    for (int32_t classes : {-1, 31, 100}) EXPECT_THROW(makeManager(classes), CInvalidArgError) << classes;
    P<CMemoryManager> manager = makeManager(30);
    EXPECT_THROW(manager->createBlock(-1), CInvalidArgError);
    EXPECT_EQ(0u, manager->getCachedSize());
}

TEST(MemoryManagerTest, LastReleaseReturnsTheBlockAndTheNextRequestTakesIt) {
    P<CMemoryManager> manager = makeManager(30);
    P<IMemoryBlock> block = manager->createBlock(10);
    IMemoryBlock* first = block.get();
    block = nullptr;
    // Size 10 is class 3, so the pooled block counts 2^3 = 8 even though its capacity is 16.
    EXPECT_EQ(8u, manager->getCachedSize());
    EXPECT_EQ(1, manager->getPooledBlockCount(3));

    // Another size of the same class reuses it, resized.
    P<IMemoryBlock> again = manager->createBlock(14);
    EXPECT_EQ(first, again.get());
    EXPECT_EQ(14, again->getSize());
    EXPECT_EQ(16, again->getCapacity());
    // A reused block comes back with a reference count of 1 and the same manager, as if it were
    // new.
    EXPECT_EQ(1, dynamic_cast<CCachedMemoryBlock*>(again.get())->getRefCount());
    EXPECT_EQ(manager.get(), dynamic_cast<CCachedMemoryBlock*>(again.get())->getManager());
    EXPECT_EQ(0u, manager->getCachedSize());
    EXPECT_EQ(0, manager->getPooledBlockCount(3));

    // A request of another class does not take it.
    again = nullptr;
    // 16 is class 4, so the class 3 block stays pooled and the cache still reports 8.
    P<IMemoryBlock> other = manager->createBlock(16);
    EXPECT_NE(first, other.get());
    EXPECT_EQ(8u, manager->getCachedSize());
}

// 100 and 120 both fall in class 6, and 3 falls in class 1. Releasing a and then b leaves b on top
// of the class 6 list, so the next class 6 request (64) gets b and the one after it (127) gets a.
TEST(MemoryManagerTest, FreeListsAreLastInFirstOutPerClass) {
    P<CMemoryManager> manager = makeManager(30);
    P<IMemoryBlock> a = manager->createBlock(100);
    P<IMemoryBlock> b = manager->createBlock(120);
    P<IMemoryBlock> c = manager->createBlock(3);
    IMemoryBlock* const addressA = a.get();
    IMemoryBlock* const addressB = b.get();
    a = nullptr;
    b = nullptr;
    c = nullptr;
    EXPECT_EQ(2, manager->getPooledBlockCount(6));
    EXPECT_EQ(1, manager->getPooledBlockCount(1));
    EXPECT_EQ(64u + 64u + 2u, manager->getCachedSize());

    P<IMemoryBlock> first = manager->createBlock(64);
    P<IMemoryBlock> second = manager->createBlock(127);
    EXPECT_EQ(addressB, first.get());
    EXPECT_EQ(addressA, second.get());
    // Only the class 1 block from c is left, which counts 2^1 = 2.
    EXPECT_EQ(2u, manager->getCachedSize());
}

TEST(MemoryManagerTest, ReleaseCachedBlocksEmptiesEveryPool) {
    P<CMemoryManager> manager = makeManager(30);
    {
        std::vector<P<IMemoryBlock>> blocks;
        for (int32_t size : {0, 1, 5, 17, 300, 5000, 70000}) blocks.push_back(manager->createBlock(size));
    }
    // The sizes fall in classes 0, 0, 2, 4, 8, 12 and 16, and each released block adds its class's
    // power of two.
    EXPECT_EQ(1u + 1u + 4u + 16u + 256u + 4096u + 65536u, manager->getCachedSize());
    manager->releaseCachedBlocks();
    EXPECT_EQ(0u, manager->getCachedSize());
    for (int32_t sizeClass = 0; sizeClass < 30; ++sizeClass) EXPECT_EQ(0, manager->getPooledBlockCount(sizeClass));
    // The manager keeps working afterwards.
    EXPECT_EQ(33, manager->createBlock(33)->getSize());
}

// The block keeps the manager alive after the test drops its own reference, and the block's bytes
// stay readable.
TEST(MemoryManagerTest, BlocksKeepTheirManagerAlive) {
    P<CMemoryManager> manager = makeManager(30);
    P<IMemoryBlock> block = manager->createBlock(40);
    std::memset(block->getData(), 0x5A, 40);
    manager = nullptr;
    EXPECT_EQ(0x5A, block->getData()[39]);
    // The last block's release returns it to the pool, then frees the manager
    // and the pool with it (a leak or use-after-free shows under ASan).
    block = nullptr;
}

TEST(MemoryManagerTest, ConcurrentRequestsKeepTheTotalConsistent) {
    P<CMemoryManager> manager = makeManager(30);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 2000;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&manager, thread] {
            for (int round = 0; round < ROUNDS; ++round) {
                // Sizes vary per thread and round, and some are 0, for example (0*37 + 0*11) %
                // 3000. Each round takes two blocks and releases both, so the pools churn under
                // contention.
                const int32_t size = (round * 37 + thread * 11) % 3000;
                P<IMemoryBlock> block = manager->createBlock(size);
                // Writing the last byte touches the whole requested range, so a block that is too
                // short shows up under a memory checker.
                if (size > 0) block->getData()[size - 1] = static_cast<uint8_t>(round);
                P<IMemoryBlock> second = manager->createBlock(size / 2);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    uint64_t expected = 0;
    for (int32_t sizeClass = 0; sizeClass < 30; ++sizeClass)
        expected += static_cast<uint64_t>(manager->getPooledBlockCount(sizeClass)) << sizeClass;
    EXPECT_EQ(expected, manager->getCachedSize());
    // At least one block must have been returned to the pool.
    EXPECT_GT(expected, 0u);
}

TEST(MemoryManagerTest, Base64DecodeTakesItsBlockFromTheManager) {
    P<CMemoryManager> manager = makeManager(30);
    const char text[] = "aGVsbG8gd29ybGQ=";
    P<IMemoryBlock> decoded = base64Decode(text, static_cast<int>(std::strlen(text)), manager.get());
    ASSERT_NE(nullptr, dynamic_cast<CCachedMemoryBlock*>(decoded.get()));
    ASSERT_EQ(11, decoded->getSize());
    EXPECT_EQ(0, std::memcmp(decoded->getData(), "hello world", 11));
    decoded = nullptr;
    // The 11-byte result falls in class 3, so its release adds 2^3 = 8 to the cache.
    EXPECT_EQ(8u, manager->getCachedSize());
}

} // namespace
} // namespace peru
