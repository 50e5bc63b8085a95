/*
 * Implements a memory block that either owns a heap buffer or wraps memory kept alive by another
 * object. Any capacity change copies into a new owned buffer and drops the wrapped owner, which is
 * how makeOwnCopy detaches a wrapped block.
 */
#include "peru/CMemoryBlock.h"

#include <algorithm>
#include <cstring>

#include "peru/createObject.h"

namespace peru {

CMemoryBlock::CMemoryBlock(int32_t size, const void* source) {
    // An empty block allocates nothing; with a null source the new bytes stay uninitialised.
    if (size == 0) return;
    setSize(size);
    if (source) std::memcpy(m_data, source, static_cast<size_t>(size));
}

CMemoryBlock::CMemoryBlock(int32_t size, void* memory, IBase* owner)
    : m_owner(owner), m_ownsBuffer(false) {
    m_data = static_cast<uint8_t*>(memory);
    m_size = size;
    m_capacity = size;
}

CMemoryBlock::~CMemoryBlock() {
    if (m_ownsBuffer) delete[] m_data;
}

void CMemoryBlock::setCapacity(int32_t capacity) {
    uint8_t* buffer = capacity > 0 ? new uint8_t[static_cast<size_t>(capacity)] : nullptr;
    // Shrinking below the size truncates: size 10 with capacity 4 keeps 4 bytes and sets the size
    // to 4; a negative capacity acts like 0.
    const int32_t kept = std::max(0, std::min(m_size, capacity));
    if (kept > 0) std::memcpy(buffer, m_data, static_cast<size_t>(kept));
    if (m_size > capacity) m_size = std::max(0, capacity);
    if (m_ownsBuffer) delete[] m_data;
    m_data = buffer;
    m_ownsBuffer = true;
    m_capacity = std::max(0, capacity);
    m_owner = nullptr;
}

void CMemoryBlock::setData(const void* source, int32_t length) {
    setSize(length);
    // memmove: the source may be a part of this block's own bytes, which a
    // block never needs to grow for.
    if (length > 0) std::memmove(m_data, source, static_cast<size_t>(length));
}

void CMemoryBlock::makeOwnCopy() {
    if (!m_ownsBuffer) setCapacity(m_capacity);
}

P<IMemoryBlock> createMemoryBlock(int32_t size) {
    return createObject<CMemoryBlock>(__FILE__, __LINE__, size);
}

} // namespace peru
