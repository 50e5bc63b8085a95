/*
 * A growable in-memory stream: a heap buffer with a size and a position. Every size change goes
 * through reallocate, which zero-fills new bytes and pulls the position back when the buffer
 * shrinks below it. Writes past the end grow the buffer to fit, while reads past the end fail.
 */
#include "peru/chf/CMemStream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "peru/chf/CChunkFileError.h"

namespace chf {

CMemStream::CMemStream(const void* data, int64_t size) {
    if (size < 0) fail();
    reallocate(size);
    // With size 0 nothing is copied, so data may then be null.
    if (size > 0) std::memcpy(m_data, data, static_cast<size_t>(size));
}

CMemStream::~CMemStream() {
    std::free(m_data);
}

// New bytes are zeroed: a chunk body that is reserved but never written
// must not carry old heap contents into a file.
void CMemStream::reallocate(int64_t size) {
    // Sizes that do not fit size_t are refused before realloc sees them.
    if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max()) fail();
    if (size == 0) {
        std::free(m_data);
        m_data = nullptr;
    } else {
        void* grown = std::realloc(m_data, static_cast<size_t>(size));
        if (!grown) fail();
        m_data = static_cast<uint8_t*>(grown);
        if (size > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(size - m_size));
    }
    m_size = size;
    // Shrinking below the position moves the position to the new end.
    if (m_position > size) m_position = size;
}

void CMemStream::seek(int64_t position) {
    if (position < 0 || position > m_size) fail();
    m_position = position;
}

void CMemStream::write(const void* data, int32_t count) {
    if (count < 0) fail();
    if (count == 0) return;
    // For example, with size 10, position 8 and count 5, 8 > 5, so the buffer grows to 13.
    // Comparing against m_size - count avoids computing m_position + count when no growth is
    // needed.
    if (m_position > m_size - count) reallocate(m_position + count);
    std::memcpy(m_data + m_position, data, static_cast<size_t>(count));
    m_position += count;
}

void CMemStream::read(void* data, int32_t count) {
    if (count < 0 || m_position > m_size - count) fail();
    if (count == 0) return;
    std::memcpy(data, m_data + m_position, static_cast<size_t>(count));
    m_position += count;
}

void CMemStream::setSize(int64_t size) {
    reallocate(size);
}

// Like setSize, this sets the size exactly, smaller as well as larger.
void CMemStream::extendTo(int64_t size) {
    reallocate(size);
}

} // namespace chf
