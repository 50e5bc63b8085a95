#pragma once
// The framework's reference-counted byte buffer: carries stream contents,
// encoded texts and serialised objects. Sizes and offsets are byte counts;
// the operations do not check ranges against the size, callers pass ranges
// inside the block. Growth is exact: capacity grows to the needed size only.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/ISerializable.h"
#include "peru/P.h"

namespace peru {

class IMemoryBlock : public virtual IBase, public virtual ISerializable {
public:
    // Reallocates the buffer to exactly the given capacity; the size is
    // lowered to it when it was larger.
    virtual void setCapacity(int32_t capacity) = 0;
    // Grows the capacity to the needed bytes when it is smaller.
    virtual void ensureCapacity(int32_t neededBytes) = 0;
    virtual int32_t getCapacity() const = 0;
    // Shrinking keeps the capacity and the bytes.
    virtual void setSize(int32_t size) = 0;
    virtual int32_t getSize() const = 0;
    // Sets every byte of the size to the value (on an owned copy).
    virtual void fill(uint8_t value) = 0;
    // Null while the capacity is 0.
    virtual const uint8_t* getData() const = 0;
    virtual uint8_t* getData() = 0;
    // Size := length, then the length's bytes copied from the source.
    virtual void setData(const void* source, int32_t length) = 0;
    // Size difference when the sizes differ, else -1, 0 or 1 at the first
    // differing byte (compared unsigned).
    virtual int compare(const IMemoryBlock* other) const = 0;
    // True when this block's first bytes equal all of the other's bytes.
    virtual bool startsWith(const IMemoryBlock* other) const = 0;
    // Removes count bytes at the offset (on an owned copy).
    virtual void erase(int32_t offset, int32_t count) = 0;
    virtual void append(const IMemoryBlock* other) = 0;
    virtual void append(const void* source, int32_t length) = 0;
    // Makes sure the block's buffer is its own, copying wrapped memory.
    virtual void makeOwnCopy() = 0;
};

// A new block of the given size that owns its buffer (content not cleared).
P<IMemoryBlock> createMemoryBlock(int32_t size);

} // namespace peru
