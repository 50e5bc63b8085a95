#include "peru/CMemoryBlockBase.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CStreamError.h"
#include "peru/IDataInStream.h"
#include "peru/IDataOutStream.h"

namespace peru {

void CMemoryBlockBase::ensureCapacity(int32_t neededBytes) {
    if (m_capacity < neededBytes) setCapacity(neededBytes);
}

void CMemoryBlockBase::setSize(int32_t size) {
    // A negative size would turn every later copy length into a huge count.
    if (size < 0) throw CInvalidArgError(u"setSize", u"size", this);
    ensureCapacity(size);
    m_size = size;
}

void CMemoryBlockBase::fill(uint8_t value) {
    makeOwnCopy();
    if (m_size > 0) std::memset(m_data, value, static_cast<size_t>(m_size));
}

int CMemoryBlockBase::compare(const IMemoryBlock* other) const {
    const int32_t otherSize = other->getSize();
    if (m_size != otherSize) return m_size - otherSize;
    if (m_size == 0) return 0;
    const int result = std::memcmp(m_data, other->getData(), static_cast<size_t>(m_size));
    return (result > 0) - (result < 0);
}

bool CMemoryBlockBase::startsWith(const IMemoryBlock* other) const {
    const int32_t otherSize = other->getSize();
    if (m_size < otherSize) return false;
    if (otherSize == 0) return true;
    return std::memcmp(m_data, other->getData(), static_cast<size_t>(otherSize)) == 0;
}

void CMemoryBlockBase::erase(int32_t offset, int32_t count) {
    makeOwnCopy();
    const int32_t tail = m_size - offset - count;
    if (tail > 0) std::memmove(m_data + offset, m_data + offset + count, static_cast<size_t>(tail));
    setSize(m_size - count);
}

void CMemoryBlockBase::append(const IMemoryBlock* other) {
    append(other->getData(), other->getSize());
}

bool CMemoryBlockBase::isInsideData(const void* source) const {
    if (!m_data || !source) return false;
    const auto address = reinterpret_cast<uintptr_t>(source);
    const auto begin = reinterpret_cast<uintptr_t>(m_data);
    return address >= begin && address < begin + static_cast<uintptr_t>(m_size);
}

void CMemoryBlockBase::append(const void* source, int32_t length) {
    if (length <= 0) return;
    const int32_t oldSize = m_size;
    if (oldSize > std::numeric_limits<int32_t>::max() - length)
        throw CInvalidArgError(u"append", u"length", this);
    // Appending a part of this block to itself: growing frees the old buffer,
    // so the source is found again in the new one.
    const bool fromSelf = isInsideData(source);
    const auto selfOffset = fromSelf ? static_cast<const uint8_t*>(source) - m_data : 0;
    setSize(oldSize + length);
    const void* from = fromSelf ? m_data + selfOffset : source;
    std::memmove(m_data + oldSize, from, static_cast<size_t>(length));
}

void CMemoryBlockBase::serialize(IDataOutStream* out) {
    out->writeInt32(m_size);
    if (m_size > 0) out->write(m_data, m_size);
}

// The bytes are collected piece by piece before the block changes: a size
// announced by damaged input costs memory only for the bytes that arrive, and
// a failed read leaves the block as it was.
bool CMemoryBlockBase::deserialize(IDataInStream* in) {
    const int32_t size = in->readInt32();
    if (size < 0) throw CStreamError(String("Memory block size in data stream out of range."));
    constexpr int32_t chunk = 64 * 1024;
    std::vector<uint8_t> bytes;
    for (int32_t got = 0; got < size;) {
        const int32_t step = std::min(chunk, size - got);
        bytes.resize(static_cast<size_t>(got) + static_cast<size_t>(step));
        in->read(bytes.data() + got, step);
        got += step;
    }
    setData(bytes.data(), size);
    return true;
}

} // namespace peru
