#pragma once
// The pooling memory manager: size class i holds the sizes 2^i to
// 2^(i+1) - 1 (size 0 belongs to class 0). A block of a pooled class is a
// CCachedMemoryBlock that returns to its pool on its last release; larger
// sizes get plain CMemoryBlocks, which are never pooled. Each pool has its own
// lock, so threads asking for different classes do not wait for each other.

#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMemoryManager.h"
#include "peru/IMutex.h"
#include "peru/P.h"

namespace peru {

class CCachedMemoryBlock;

class CMemoryManager : public CObject, public IMemoryManager {
public:
    // Capacities are int32, so at most 30 classes (the largest pooled buffer
    // is 2^30 bytes); other counts raise CInvalidArgError.
    static constexpr int32_t MAX_SIZE_CLASSES = 30;

    explicit CMemoryManager(int32_t sizeClassCount);
    ~CMemoryManager() override;

    CMemoryManager(const CMemoryManager&) = delete;
    CMemoryManager& operator=(const CMemoryManager&) = delete;

    P<IMemoryBlock> createBlock(int32_t size) override;
    void releaseCachedBlocks() override;
    uint64_t getCachedSize() override;

    int32_t getSizeClassCount() const { return m_sizeClassCount; }
    // Blocks lying in the pool of the class.
    int32_t getPooledBlockCount(int32_t sizeClass);

    // The class of a size: 0 for 0, else the index of its highest set bit.
    static int32_t sizeClassOf(int32_t size);

    // Called by a pooled block whose last reference went while it belonged to
    // this manager: the block goes to the head of its class's free list.
    void takeBack(CCachedMemoryBlock* block);

private:
    struct Pool {
        P<IMutex> mutex;                  // guards head
        CCachedMemoryBlock* head = nullptr;
    };

    void destroyPooledBlocks();

    const int32_t m_sizeClassCount;
    std::vector<Pool> m_pools;
    // Changed with atomic adds and subtracts only. 64 bits: a handful of
    // pooled blocks of the top classes already passes 2^32.
    volatile uint64_t m_cachedSize = 0;
};

} // namespace peru
