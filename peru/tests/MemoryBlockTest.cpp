// CMemoryBlock: exact growth, sizes and capacities, comparing, prefixes,
// erasing and appending (also a block's own bytes), and wrapped memory that
// turns into an owned copy and lets its owner go.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Copies the bytes into a new block that owns its buffer, as
// NewBlockAllocatesExactlyAndCopiesTheSource checks.
P<CMemoryBlock> blockOf(const std::vector<uint8_t>& bytes) {
    return createObject<CMemoryBlock>(__FILE__, __LINE__, static_cast<int32_t>(bytes.size()),
                                      bytes.data());
}

// A block with size 0 gives an empty range, whatever its data pointer.
std::vector<uint8_t> bytesOf(const IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return std::vector<uint8_t>(data, data + block->getSize());
}

// An owner of wrapped memory that tells when it is destroyed.
class CWatchedOwner : public CObject {
public:
    explicit CWatchedOwner(bool* destroyed) : m_destroyed(destroyed) {}
    // Sets the flag when destroyed, so tests can see the moment the block lets its owner go.
    ~CWatchedOwner() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Wrapped memory with an owner that only the block holds.
struct WrappedFixture {
    uint8_t memory[4] = {1, 2, 3, 4};
    bool ownerDestroyed = false;
    P<CMemoryBlock> block;

    // The fixture drops its own reference right after handing the owner to the block; without
    // release() the owner would never be destroyed and ownerDestroyed would stay false.
    WrappedFixture() {
        IBase* owner = new CWatchedOwner(&ownerDestroyed);
        block = createObject<CMemoryBlock>(__FILE__, __LINE__, 4, static_cast<void*>(memory), owner);
        owner->release();
    }
    // True while the wrapped array still holds 1, 2, 3, 4, i.e. an operation made its own copy
    // instead of writing through.
    bool memoryUnchanged() const {
        const uint8_t original[4] = {1, 2, 3, 4};
        return std::memcmp(memory, original, 4) == 0;
    }
};

// A size of 0 allocates nothing: null data and a capacity of 0.
TEST(MemoryBlockTest, NewEmptyBlockHasNoBuffer) {
    P<IMemoryBlock> block = createMemoryBlock(0);
    EXPECT_EQ(block->getData(), nullptr);
    EXPECT_EQ(block->getSize(), 0);
    EXPECT_EQ(block->getCapacity(), 0);
}

// Capacity equals the requested size exactly, 3 for three bytes and 5 for a block of size 5.
TEST(MemoryBlockTest, NewBlockAllocatesExactlyAndCopiesTheSource) {
    P<CMemoryBlock> block = blockOf({9, 8, 7});
    EXPECT_EQ(block->getCapacity(), 3);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_TRUE(block->ownsBuffer());

    P<IMemoryBlock> sized = createMemoryBlock(5);
    EXPECT_EQ(sized->getSize(), 5);
    EXPECT_EQ(sized->getCapacity(), 5);
    EXPECT_NE(sized->getData(), nullptr);
}

// Shrinking to 2 keeps capacity 5 and the same buffer, so growing back to 5 finds bytes 3, 4, 5
// still there.
TEST(MemoryBlockTest, ShrinkingKeepsCapacityAndBytes) {
    P<CMemoryBlock> block = blockOf({1, 2, 3, 4, 5});
    const uint8_t* buffer = block->getData();
    block->setSize(2);
    EXPECT_EQ(block->getSize(), 2);
    EXPECT_EQ(block->getCapacity(), 5);
    block->setSize(5);
    EXPECT_EQ(block->getData(), buffer);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// ensureCapacity(1) below the current capacity does nothing; 7 gives exactly 7, and setSize(9)
// beyond it grows to exactly 9, with no doubling.
TEST(MemoryBlockTest, GrowthIsExactAndKeepsTheBytes) {
    P<CMemoryBlock> block = blockOf({1, 2});
    block->ensureCapacity(1);
    EXPECT_EQ(block->getCapacity(), 2);
    block->ensureCapacity(7);
    EXPECT_EQ(block->getCapacity(), 7);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2}));
    block->setSize(9);
    EXPECT_EQ(block->getCapacity(), 9);
    block->setSize(2);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2}));
}

// Lowering the capacity from 4 to 2 cuts the size to 2; capacity 0 frees the buffer; a negative
// capacity acts like 0.
TEST(MemoryBlockTest, LoweringTheCapacityBelowTheSizeCutsTheSize) {
    P<CMemoryBlock> block = blockOf({1, 2, 3, 4});
    block->setCapacity(2);
    EXPECT_EQ(block->getSize(), 2);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2}));
    block->setCapacity(0);
    EXPECT_EQ(block->getSize(), 0);
    EXPECT_EQ(block->getData(), nullptr);
    block->setCapacity(-3);
    EXPECT_EQ(block->getCapacity(), 0);
    EXPECT_EQ(block->getData(), nullptr);
}

// The size stays 2 after the refused call.
TEST(MemoryBlockTest, NegativeSizeIsRefused) {
    P<CMemoryBlock> block = blockOf({1, 2});
    EXPECT_THROW(block->setSize(-1), CInvalidArgError);
    EXPECT_EQ(block->getSize(), 2);
}

// Blocks of different sizes compare by size difference (3 - 5 gives -2, whatever the bytes);
// blocks of equal size give only the sign, -1, 0 or 1, of the first differing byte read as
// unsigned, so 0x80 is greater than 0x7F.
TEST(MemoryBlockTest, CompareOrdersBySizeThenByUnsignedBytes) {
    struct Case {
        std::vector<uint8_t> left;
        std::vector<uint8_t> right;
        int expected;
    };
    const Case cases[] = {
        {{9, 9, 9}, {0, 0, 0, 0, 0}, -2},  // size difference, whatever the bytes
        {{0, 0, 0, 0, 0}, {9, 9, 9}, 2},
        {{}, {1}, -1},
        {{}, {}, 0},
        {{1, 2, 3}, {1, 2, 3}, 0},
        {{1, 2, 3}, {1, 2, 200}, -1},      // sign only, not the difference
        {{0x80}, {0x7F}, 1},               // bytes are unsigned
        {{0x01, 0xFF}, {0xFF, 0x00}, -1},  // the first difference decides
    };
    for (const Case& c : cases) {
        P<CMemoryBlock> left = blockOf(c.left);
        P<CMemoryBlock> right = blockOf(c.right);
        EXPECT_EQ(left->compare(right), c.expected)
            << "sizes " << c.left.size() << " and " << c.right.size();
    }
}

// An empty prefix and the block itself match; a prefix longer than the block never does.
TEST(MemoryBlockTest, StartsWith) {
    P<CMemoryBlock> block = blockOf({1, 2, 3});
    struct Case {
        std::vector<uint8_t> prefix;
        bool expected;
    };
    const Case cases[] = {
        {{}, true}, {{1}, true}, {{1, 2}, true}, {{1, 2, 3}, true},
        {{1, 2, 3, 4}, false}, {{2}, false}, {{1, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block->startsWith(blockOf(c.prefix)), c.expected) << c.prefix.size();
    EXPECT_TRUE(block->startsWith(block));
}

// erase(offset, count) closes the gap, count 0 changes nothing, and the capacity stays 5 in every
// case.
TEST(MemoryBlockTest, EraseRemovesTheRange) {
    struct Case {
        int32_t offset;
        int32_t count;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {0, 2, {3, 4, 5}}, {1, 3, {1, 5}}, {3, 2, {1, 2, 3}}, {0, 5, {}}, {2, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        P<CMemoryBlock> block = blockOf({1, 2, 3, 4, 5});
        block->erase(c.offset, c.count);
        EXPECT_EQ(bytesOf(block), c.expected) << c.offset << "," << c.count;
        EXPECT_EQ(block->getCapacity(), 5);
    }
}

// Appending three bytes to two grows capacity to exactly 5; an empty block appends nothing;
// setData replaces the content, here with 2 bytes; fill overwrites every byte within the size.
TEST(MemoryBlockTest, AppendAndSetData) {
    P<CMemoryBlock> block = blockOf({1, 2});
    const uint8_t more[] = {3, 4, 5};
    block->append(more, 3);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(block->getCapacity(), 5);
    block->append(blockOf({6}));
    block->append(blockOf({}));
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    block->setData(more, 2);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{3, 4}));
    block->fill(0xAB);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{0xAB, 0xAB}));
}

// The source lies in the block's own buffer, which the growth may move, yet the result must hold
// the bytes as they were before the call. From {1, 2, 3, 1, 2, 3}, data + 4 gives 2, 3; setData
// from data + 1 takes an overlapping range.
TEST(MemoryBlockTest, AppendingItsOwnBytesSurvivesTheReallocation) {
    P<CMemoryBlock> block = blockOf({1, 2, 3});
    block->append(block);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));
    block->append(block->getData() + 4, 2);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 2, 3}));
    block->setData(block->getData() + 1, 3);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{2, 3, 1}));
}

// A wrapped block points at the caller's memory without owning it; two bytes fit in capacity 4, so
// setData writes into that memory and the owner is kept.
TEST(MemoryBlockTest, WrappedBlockUsesTheMemoryInPlace) {
    WrappedFixture wrapped;
    P<CMemoryBlock>& block = wrapped.block;
    EXPECT_EQ(block->getData(), wrapped.memory);
    EXPECT_EQ(block->getSize(), 4);
    EXPECT_EQ(block->getCapacity(), 4);
    EXPECT_FALSE(block->ownsBuffer());
    EXPECT_FALSE(wrapped.ownerDestroyed);

    const uint8_t replacement[] = {7, 8};
    block->setData(replacement, 2);  // fits: writes into the wrapped memory
    EXPECT_EQ(block->getData(), wrapped.memory);
    EXPECT_EQ(wrapped.memory[0], 7);
    EXPECT_EQ(wrapped.memory[1], 8);
    EXPECT_FALSE(wrapped.ownerDestroyed);
}

// Five bytes exceed the wrapped capacity of 4, so the block moves to an owned copy, drops the
// owner (getOwner() becomes null) and leaves the wrapped memory as it was.
TEST(MemoryBlockTest, GrowingAWrappedBlockMakesAnOwnedCopyAndReleasesTheOwner) {
    WrappedFixture wrapped;
    const uint8_t extra = 5;
    wrapped.block->append(&extra, 1);
    EXPECT_TRUE(wrapped.ownerDestroyed);
    EXPECT_TRUE(wrapped.block->ownsBuffer());
    EXPECT_EQ(wrapped.block->getOwner(), nullptr);
    EXPECT_NE(wrapped.block->getData(), wrapped.memory);
    EXPECT_EQ(bytesOf(wrapped.block), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(wrapped.memoryUnchanged());
}

// Although both fit within the capacity, fill and erase first move to an owned copy, so the
// wrapped memory keeps 1, 2, 3, 4 and the owner is released.
TEST(MemoryBlockTest, FillAndEraseNeverTouchWrappedMemory) {
    WrappedFixture filled;
    filled.block->fill(0);
    EXPECT_EQ(bytesOf(filled.block), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(filled.memoryUnchanged());
    EXPECT_TRUE(filled.ownerDestroyed);

    WrappedFixture erased;
    erased.block->erase(0, 1);
    EXPECT_EQ(bytesOf(erased.block), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_TRUE(erased.memoryUnchanged());
    EXPECT_TRUE(erased.ownerDestroyed);
}

// Destroying the block releases the owner, and the wrapped bytes are left intact.
TEST(MemoryBlockTest, DestroyingAWrappedBlockReleasesTheOwnerOnly) {
    WrappedFixture wrapped;
    wrapped.block = nullptr;  // must not free the stack memory (sanitizer build)
    EXPECT_TRUE(wrapped.ownerDestroyed);
    EXPECT_TRUE(wrapped.memoryUnchanged());
}

// A block that already owns its buffer keeps the same buffer pointer; no copy is made.
TEST(MemoryBlockTest, MakeOwnCopyOfAnOwnedBlockKeepsItsBuffer) {
    P<CMemoryBlock> block = blockOf({1, 2});
    const uint8_t* buffer = block->getData();
    block->makeOwnCopy();
    EXPECT_EQ(block->getData(), buffer);
}

} // namespace
} // namespace peru::test
