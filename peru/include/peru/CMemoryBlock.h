#pragma once
// The plain heap memory block. It either owns a buffer it allocated with
// new[], or wraps memory that an owner object keeps alive; a wrapped block
// turns into an owned copy when it first grows, and before fill and erase.

#include <cstdint>

#include "peru/CMemoryBlockBase.h"
#include "peru/P.h"

namespace peru {

class CMemoryBlock : public CMemoryBlockBase {
public:
    // An owned block of exactly size bytes, copied from the source when one is
    // given; without a source the bytes are left as allocated.
    explicit CMemoryBlock(int32_t size = 0, const void* source = nullptr);
    // Wraps the memory without copying; the block keeps a reference to the
    // owner (may be null) and never frees the memory.
    CMemoryBlock(int32_t size, void* memory, IBase* owner);
    ~CMemoryBlock() override;

    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;

    void setCapacity(int32_t capacity) override;
    void setData(const void* source, int32_t length) override;
    void makeOwnCopy() override;

    bool ownsBuffer() const { return m_ownsBuffer; }
    IBase* getOwner() const { return m_owner.get(); }

private:
    P<IBase> m_owner;
    bool m_ownsBuffer = true;
};

} // namespace peru
