#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IMemoryBlock;

// The engine's allocator of temporary blocks (read buffers, converted names,
// produced sectors). No caller names this interface by number; the id is the
// engine's own.
class IMemoryAllocator : public IInterface {
public:
    static constexpr int32_t kId = 30000;

    // A zeroed block of `size` bytes with one reference for the caller; null
    // when size is negative or the memory is not there.
    virtual IMemoryBlock* allocate(int64_t size) = 0;  // op1

protected:
    virtual ~IMemoryAllocator() = default;
};

}  // namespace vlmx
