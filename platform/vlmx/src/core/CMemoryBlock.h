#pragma once
#include <cstdint>

#include "core/TEngineObject.h"
#include "vlmx/IMemoryBlock.h"

namespace vlmx::engine {

// A zeroed heap block handed out by the engine's allocator.
class CMemoryBlock final : public TEngineObject<IMemoryBlock, IMemoryBlock::kId> {
public:
    // Null when size is negative or the memory is not there.
    static CMemoryBlock* create(int64_t size);

    void* getData() override;
    int64_t getSize() override;

private:
    CMemoryBlock(void* data, int64_t size);
    ~CMemoryBlock() override;

    void* m_data;
    int64_t m_size;
};

}  // namespace vlmx::engine
