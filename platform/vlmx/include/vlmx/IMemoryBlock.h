#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// A block of memory from the engine's allocator, freed when its last
// reference goes. No caller names this interface by number; the id is the
// engine's own.
class IMemoryBlock : public IInterface {
public:
    static constexpr int32_t kId = 30001;

    virtual void* getData() = 0;  // op1
    virtual int64_t getSize() = 0;  // op2

protected:
    virtual ~IMemoryBlock() = default;
};

}  // namespace vlmx
