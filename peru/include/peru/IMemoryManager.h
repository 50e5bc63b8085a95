#pragma once
// Hands out memory blocks from pools sorted by size class and takes them back
// for reuse when their last reference goes. Converters, jobs and the
// application make their own managers with createMemoryManager.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IMemoryBlock.h"
#include "peru/P.h"

namespace peru {

class IMemoryManager : public virtual IBase {
public:
    // A block of the size; its capacity is the next power of two above the
    // size while the size's class is pooled. A negative size raises
    // CInvalidArgError.
    virtual P<IMemoryBlock> createBlock(int32_t size) = 0;
    // Frees every block lying in the pools.
    virtual void releaseCachedBlocks() = 0;
    // The sum of 2^class over the pooled blocks.
    virtual uint64_t getCachedSize() = 0;
};

// A new memory manager with the 30 size classes its users work with.
P<IMemoryManager> createMemoryManager(const char* sourceFile, int sourceLine);

} // namespace peru
