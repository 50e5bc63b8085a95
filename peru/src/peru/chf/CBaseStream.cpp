/*
 * Gives the base stream its reference counting and opens or closes a gap at the current position
 * by moving the bytes behind it. insertSpace and removeSpace copy the tail through a work buffer
 * of WORK_BUFFER_SIZE bytes. They use only the stream's own seek, read, write and size calls, and
 * they do not restore the position afterwards.
 */
#include "peru/chf/CBaseStream.h"

#include <algorithm>
#include <limits>

#include "peru/chf/CChunkFileError.h"

namespace chf {

CBaseStream::~CBaseStream() = default;

void CBaseStream::addRef() {
    ++m_refCount;
}

void CBaseStream::release() {
    // The object deletes itself once the count drops to zero, so no member may be used after that
    // call.
    if (--m_refCount > 0) return;
    delete this;
}

void CBaseStream::extendTo(int64_t size) {
    setSize(size);
}

uint8_t* CBaseStream::workBuffer() {
    // The buffer is allocated on the first move and kept for the rest of the stream's life.
    if (!m_workBuffer) m_workBuffer = std::make_unique<uint8_t[]>(WORK_BUFFER_SIZE);
    return m_workBuffer.get();
}

// The tail moves from its last block towards the position, so no block is
// overwritten before it has been read.
void CBaseStream::insertSpace(int64_t count) {
    if (count < 0) fail();
    if (count == 0) return;
    const int64_t position = getPosition();
    const int64_t size = getSize();
    // The position must lie within the data, and the grown size must still fit in int64_t.
    if (position < 0 || position > size || count > std::numeric_limits<int64_t>::max() - size) fail();
    extendTo(size + count);
    uint8_t* buffer = workBuffer();
    for (int64_t end = size; end > position;) {
        // Example, taking WORK_BUFFER_SIZE as 64 with size 100, position 10 and count 5: the first
        // pass copies 36..100 to 41..105, the second 10..36 to 15..41.
        const auto length = static_cast<int32_t>(std::min<int64_t>(WORK_BUFFER_SIZE, end - position));
        const int64_t from = end - length;
        seek(from);
        read(buffer, length);
        seek(from + count);
        write(buffer, length);
        end = from;
    }
}

void CBaseStream::removeSpace(int64_t count) {
    if (count < 0) fail();
    if (count == 0) return;
    const int64_t position = getPosition();
    const int64_t size = getSize();
    if (position < 0 || position > size || count > size - position) fail();
    uint8_t* buffer = workBuffer();
    // Copying runs front to back here because every destination lies before its source.
    for (int64_t from = position + count; from < size;) {
        const auto length = static_cast<int32_t>(std::min<int64_t>(WORK_BUFFER_SIZE, size - from));
        seek(from);
        read(buffer, length);
        seek(from - count);
        write(buffer, length);
        from += length;
    }
    // The size shrinks only after the whole tail has moved down over the removed bytes.
    setSize(size - count);
}

} // namespace chf
