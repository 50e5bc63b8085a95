/*
 * A memory block whose buffer capacity is fixed by a size class, 2^(class+1) bytes. When the last
 * reference is released, the block goes back to its manager through takeBack; without a manager it
 * destroys itself. Growing under a manager trades buffers with a larger block from that manager,
 * so the old buffer returns to the pool when that block is released.
 */
#include "peru/CCachedMemoryBlock.h"

#include <cstring>

#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryManager.h"
#include "peru/CReferencable.h"
#include "peru/atomic.h"

namespace peru {

namespace {

int32_t capacityOfClass(int32_t sizeClass) {
    // Class 0 gives 2 bytes, and class 3 gives 16.
    return int32_t{1} << (sizeClass + 1);
}

} // namespace

CCachedMemoryBlock::CCachedMemoryBlock(CMemoryManager* manager, int32_t size, int32_t sizeClass)
    : m_sizeClass(sizeClass), m_manager(manager) {
    if (sizeClass < 0 || sizeClass >= CMemoryManager::MAX_SIZE_CLASSES)
        throw CInvalidArgError(u"CCachedMemoryBlock", u"sizeClass");
    // The size must be strictly below the capacity: class 3 accepts sizes 0 to 15.
    if (size < 0 || size >= capacityOfClass(sizeClass))
        throw CInvalidArgError(u"CCachedMemoryBlock", u"size");
    m_capacity = capacityOfClass(sizeClass);
    m_data = new uint8_t[static_cast<size_t>(m_capacity)];
    m_size = size;
}

CCachedMemoryBlock::~CCachedMemoryBlock() {
    delete[] m_data;
}

void CCachedMemoryBlock::addRef() {
    atomicIncrement(m_useCount);
}

void CCachedMemoryBlock::release() {
    // While atomicDecrement reports references left, nothing else happens.
    if (atomicDecrement(m_useCount)) return;
    if (CMemoryManager* manager = m_manager.get()) {
        manager->takeBack(this);
        return;
    }
    // The count is set to DESTROYING_COUNT before destroy.
    m_useCount = CReferencable::DESTROYING_COUNT;
    destroy();
}

void CCachedMemoryBlock::setCapacity(int32_t capacity) {
    if (capacity < 0) throw CInvalidArgError(u"setCapacity", u"capacity", this);
    if (capacity > m_capacity) growTo(capacity);
    // Shrinking below the size cuts the size but keeps the buffer.
    if (capacity < m_size) m_size = capacity;
}

void CCachedMemoryBlock::growTo(int32_t capacity) {
    if (!m_manager) {
        // A block outside any manager grows on its own, in the same ladder.
        const int32_t sizeClass = CMemoryManager::sizeClassOf(capacity);
        if (sizeClass >= CMemoryManager::MAX_SIZE_CLASSES)
            throw CInvalidArgError(u"setCapacity", u"capacity", this);
        auto* buffer = new uint8_t[static_cast<size_t>(capacityOfClass(sizeClass))];
        if (m_size > 0) std::memcpy(buffer, m_data, static_cast<size_t>(m_size));
        delete[] m_data;
        // The old buffer was freed above, after its bytes were copied.
        adoptBuffer(buffer, capacityOfClass(sizeClass), sizeClass);
        return;
    }
    P<IMemoryBlock> grown = m_manager->createBlock(capacity);
    auto* larger = dynamic_cast<CCachedMemoryBlock*>(grown.get());
    if (!larger) throw CCastError(grown.get(), typeid(CCachedMemoryBlock));
    // The larger block's buffer, capacity and class are saved before the swap overwrites them.
    uint8_t* newBuffer = larger->m_data;
    const int32_t newCapacity = larger->m_capacity;
    const int32_t newClass = larger->m_sizeClass;
    // The larger block takes this block's buffer back to the pool.
    larger->adoptBuffer(m_data, m_capacity, m_sizeClass);
    larger->m_size = m_size;
    // m_data still points at the old buffer here, so the copy reads the current bytes.
    if (m_size > 0) std::memcpy(newBuffer, m_data, static_cast<size_t>(m_size));
    adoptBuffer(newBuffer, newCapacity, newClass);
}

void CCachedMemoryBlock::setData(const void* source, int32_t length) {
    if (length < 0) throw CInvalidArgError(u"setData", u"length", this);
    // A source inside this block survives growth only by its offset.
    const bool fromSelf = isInsideData(source);
    // With a source inside this block, growth could move the buffer, so the source is kept as an
    // offset: 10 bytes in stays 10 bytes into the new buffer.
    const auto selfOffset = fromSelf ? static_cast<const uint8_t*>(source) - m_data : 0;
    ensureCapacity(length);
    const void* from = fromSelf ? m_data + selfOffset : source;
    // memmove, not memcpy, because source and destination can overlap when the source is inside
    // this block.
    if (length > 0) std::memmove(m_data, from, static_cast<size_t>(length));
    m_size = length;
}

void CCachedMemoryBlock::adoptBuffer(uint8_t* buffer, int32_t capacity, int32_t sizeClass) {
    m_data = buffer;
    m_capacity = capacity;
    m_sizeClass = sizeClass;
}

void CCachedMemoryBlock::setManager(CMemoryManager* manager) {
    // A null manager makes release destroy the block itself, and makes growth allocate on its own.
    m_manager = manager;
}

} // namespace peru
