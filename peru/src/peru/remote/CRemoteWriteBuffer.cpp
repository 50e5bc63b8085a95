/*
 * Collects writes in a memory block, where the block's size is the count of bytes held. The bytes
 * go on to the target stream as one write on flush, when the block is replaced, or when a new
 * write would not fit. A write at least as large as the whole block goes straight to the target
 * after the collected bytes.
 */
#include "CRemoteWriteBuffer.h"

#include <cstring>

namespace peru {

CRemoteWriteBuffer::CRemoteWriteBuffer(const P<IOutStream>& target, const P<IMemoryBlock>& block)
    : m_target(target) {
    setBlock(block);
}

void CRemoteWriteBuffer::setBlock(const P<IMemoryBlock>& block) {
    // Bytes collected in the old block are sent before it is replaced. In the constructor m_block
    // is still null, so nothing is sent.
    sendCollected();
    m_block = block;
    m_block->setSize(0);
}

void CRemoteWriteBuffer::discard() { m_block->setSize(0); }

void CRemoteWriteBuffer::write(const void* source, int32_t count) {
    if (count <= 0) return;
    const int32_t collected = m_block->getSize();
    const int32_t capacity = m_block->getCapacity();
    // Example: capacity 100, 90 collected, a write of 20. The 90 bytes are sent, and since 20 <
    // 100 the 20 are then collected. A write of 150 would be sent directly right after the 90.
    if (count > capacity - collected) {
        sendCollected();
        if (count >= capacity) {
            m_target->write(source, count);
            return;
        }
    }
    const int32_t offset = m_block->getSize();
    m_block->setSize(offset + count);
    std::memcpy(m_block->getData() + offset, source, static_cast<size_t>(count));
}

// Reports the whole count because write either collects or forwards every byte it is given.
int32_t CRemoteWriteBuffer::writeSome(const void* source, int32_t count) {
    write(source, count);
    return count;
}

void CRemoteWriteBuffer::flush() {
    sendCollected();
    m_target->flush();
}

void CRemoteWriteBuffer::sendCollected() {
    if (!m_block) return;
    const int32_t collected = m_block->getSize();
    if (collected == 0) return;
    // Emptied first: bytes of a write that failed half-way are not sent again.
    m_block->setSize(0);
    m_target->write(m_block->getData(), collected);
}

} // namespace peru
