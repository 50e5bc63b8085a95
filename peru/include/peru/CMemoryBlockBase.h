#pragma once
// The operations every memory block shares, written over the three that a
// concrete block supplies: setCapacity, setData and makeOwnCopy. A concrete
// class keeps m_data, m_capacity and m_size up to date.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"

namespace peru {

class CMemoryBlockBase : public CObject, public IMemoryBlock {
public:
    void ensureCapacity(int32_t neededBytes) override;
    int32_t getCapacity() const override { return m_capacity; }
    void setSize(int32_t size) override;
    int32_t getSize() const override { return m_size; }
    void fill(uint8_t value) override;
    const uint8_t* getData() const override { return m_data; }
    uint8_t* getData() override { return m_data; }
    int compare(const IMemoryBlock* other) const override;
    bool startsWith(const IMemoryBlock* other) const override;
    void erase(int32_t offset, int32_t count) override;
    void append(const IMemoryBlock* other) override;
    void append(const void* source, int32_t length) override;

    // A 32-bit size in the data stream's byte order, then the bytes.
    void serialize(IDataOutStream* out) override;
    bool deserialize(IDataInStream* in) override;

protected:
    CMemoryBlockBase() = default;
    // True when the source pointer lies inside the bytes in use, so that a
    // reallocation would free it before it is read.
    bool isInsideData(const void* source) const;

    uint8_t* m_data = nullptr;
    int32_t m_capacity = 0;
    int32_t m_size = 0;
};

} // namespace peru
