/*
 * Reads a fixed window of blocks from a block buffer as a sequential stream. The position is an
 * absolute block number that starts at first. Reads and skips advance it and rewind resets it.
 * Reaching the window end or a short read sets the end flag. Counts are in blocks, but reads
 * return bytes.
 */
#include "disc_filesystems/udf/CBlockBufferStream.h"

#include <algorithm>

#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/udf/IBlockBuffer.h"
#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"

// A null buffer or non-positive count gives an empty window. Without an allocator, one is taken
// from the builder manager, which is released right away.
CBlockBufferStream::CBlockBufferStream(fs::IBlockBuffer* buffer, int64_t first, int64_t count,
                                       vlmx::IMemoryAllocator* allocator)
    : m_buffer(buffer),
      m_first(first),
      m_count(buffer && count > 0 ? count : 0),
      m_position(first),
      m_allocator(allocator) {
    if (m_allocator) {
        m_allocator->AddRef();
    } else if (vlmx::IManager* manager = vlmx::getBuilderManager()) {
        m_allocator = manager->getAllocator();
        manager->Release();
    }
}

CBlockBufferStream::~CBlockBufferStream() {
    if (m_allocator)
        m_allocator->Release();
}

int32_t CBlockBufferStream::reserved1() {
    return 0;
}

uint32_t CBlockBufferStream::getBlockSize() {
    return m_buffer ? static_cast<uint32_t>(m_buffer->getBlockSize()) : 0;
}

int64_t CBlockBufferStream::getBlockCount() {
    return m_count;
}

int64_t CBlockBufferStream::getLength() {
    return m_count * static_cast<int64_t>(getBlockSize());
}

bool CBlockBufferStream::rewind() {
    m_position = m_first;
    m_atEnd = false;
    return true;
}

int64_t CBlockBufferStream::readBlocks(void* destination, int64_t count) {
    if (!destination || count <= 0)
        return 0;
    // E.g. first 100, count 10, position 108 and a request for 5 give n = 2. After both are read,
    // the position is 110 and the stream is at its end.
    const int64_t n = std::min(count, m_first + m_count - m_position);
    if (n <= 0) {
        m_atEnd = true;
        return 0;
    }
    const int64_t got = std::clamp<int64_t>(m_buffer->readBlocks(m_position, destination, n), 0, n);
    m_position += got;
    if (got < n || m_position == m_first + m_count)
        m_atEnd = true;
    return got * static_cast<int64_t>(getBlockSize());
}

bool CBlockBufferStream::skipBlocks(int64_t count) {
    // A skip past the window end fails and leaves the position unchanged.
    if (count < 0 || count > m_first + m_count - m_position)
        return false;
    m_position += count;
    if (m_position == m_first + m_count)
        m_atEnd = true;
    return true;
}

bool CBlockBufferStream::isAtEnd() {
    return m_atEnd;
}

bool CBlockBufferStream::reserved9() {
    return true;
}

int64_t CBlockBufferStream::getBlockPosition() {
    return m_position - m_first;
}

int64_t CBlockBufferStream::getBytePosition() {
    return getBlockPosition() * static_cast<int64_t>(getBlockSize());
}

int64_t CBlockBufferStream::reserved12() {
    return -1;
}
