/*
 * Hands each allocation to CMemoryBlock::create; negative sizes give null.
 */
#include "core/CMemoryAllocator.h"

#include "core/CMemoryBlock.h"

namespace vlmx::engine {

IMemoryBlock* CMemoryAllocator::allocate(int64_t size) {
    return CMemoryBlock::create(size);
}

}  // namespace vlmx::engine
