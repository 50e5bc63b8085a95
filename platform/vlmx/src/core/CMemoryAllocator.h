#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IMemoryAllocator.h"

namespace vlmx::engine {

// The engine's default allocator of temporary blocks: zeroed heap blocks,
// freed with their last reference.
class CMemoryAllocator final : public TEngineObject<IMemoryAllocator, IMemoryAllocator::kId> {
public:
    CMemoryAllocator() = default;

    IMemoryBlock* allocate(int64_t size) override;
};

}  // namespace vlmx::engine
