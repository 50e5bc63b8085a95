/*
 * Exposes a memory block as a seekable stream that reads and writes at one shared position, with
 * every public call taking the stream's mutex. Reads and skips stop at the block's size, writes
 * extend the block, and seeks accept only positions from 0 up to the size. Closing only sets a
 * flag: reads, skips, writes, seeks, markers and flush then throw, while size and position queries
 * still answer. Without a block the stream starts on a new empty CMemoryBlock.
 */
#include "peru/CMemoryIOStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMutexLock.h"
#include "peru/CStreamClosedError.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru {

namespace {

// Positions are 64-bit but a block size is an int32_t, so no write may end past this.
constexpr int64_t MAX_BLOCK_SIZE = std::numeric_limits<int32_t>::max();

void checkCount(const CMemoryIOStream* stream, const char* method, int32_t count) {
    if (count < 0) throw CInvalidArgError(String(method), String("count"), stream);
}

} // namespace

CMemoryIOStream::CMemoryIOStream(IMemoryBlock* block, const IURI* uri)
    : m_mutex(createMutex()),
      m_block(block ? P<IMemoryBlock>(block)
                    : P<IMemoryBlock>(createObject<CMemoryBlock>(__FILE__, __LINE__, 0))) {
    // The URI is cloned once here, and getURI hands out that copy.
    if (uri) m_uri = uri->clone();
}

CMemoryIOStream::~CMemoryIOStream() = default;

P<IMemoryBlock> CMemoryIOStream::getMemoryBlock() {
    CMutexLock lock(m_mutex);
    return m_block;
}

void CMemoryIOStream::clear() {
    CMutexLock lock(m_mutex);
    m_block->setSize(0);
    m_position = 0;
}

int64_t CMemoryIOStream::getPosition() {
    CMutexLock lock(m_mutex);
    return m_position;
}

int64_t CMemoryIOStream::getSize() {
    CMutexLock lock(m_mutex);
    return m_block->getSize();
}

bool CMemoryIOStream::isClosed() {
    CMutexLock lock(m_mutex);
    return m_closed;
}

void CMemoryIOStream::close() {
    CMutexLock lock(m_mutex);
    m_closed = true;
}

P<IURI> CMemoryIOStream::getURI() {
    CMutexLock lock(m_mutex);
    return m_uri;
}

void CMemoryIOStream::checkOpen() const {
    if (m_closed) throw CStreamClosedError();
}

int32_t CMemoryIOStream::availableBytes(int32_t count) const {
    // The position can lie past the size once the block was shortened from outside; clamping to 0
    // then makes reads return nothing. Example: size 100, position 95, count 10 gives 5.
    const int64_t left = std::max<int64_t>(0, m_block->getSize() - m_position);
    return static_cast<int32_t>(std::min<int64_t>(count, left));
}

void CMemoryIOStream::read(void* destination, int32_t count) {
    // A short read has already copied its bytes and moved the position before this throws.
    if (readSome(destination, count) != count) throw CEndOfStreamError();
}

int32_t CMemoryIOStream::readSome(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    checkOpen();
    checkCount(this, "readSome", count);
    const int32_t delivered = availableBytes(count);
    if (delivered == 0) return 0;
    std::memcpy(destination, m_block->getData() + m_position, static_cast<size_t>(delivered));
    m_position += delivered;
    return delivered;
}

int32_t CMemoryIOStream::readImmediate(void* destination, int32_t count) {
    return readSome(destination, count);
}

void CMemoryIOStream::skip(int32_t count) {
    if (skipSome(count) != count) throw CEndOfStreamError();
}

int32_t CMemoryIOStream::skipSome(int32_t count) {
    CMutexLock lock(m_mutex);
    checkOpen();
    checkCount(this, "skipSome", count);
    const int32_t skipped = availableBytes(count);
    m_position += skipped;
    return skipped;
}

int32_t CMemoryIOStream::skipImmediate(int32_t count) {
    return skipSome(count);
}

bool CMemoryIOStream::isEndOfStream() {
    CMutexLock lock(m_mutex);
    return m_position == m_block->getSize();
}

void CMemoryIOStream::write(const void* source, int32_t count) {
    CMutexLock lock(m_mutex);
    checkOpen();
    checkCount(this, "write", count);
    const int64_t end = m_position + count;
    if (end > MAX_BLOCK_SIZE) throw CInvalidArgError(String("write"), String("count"), this);
    const int32_t size = m_block->getSize();
    // Appending doubles the capacity; a write larger than that grows exactly.
    if (end >= m_block->getCapacity()) {
        // With size 100 and capacity 100, writing 10 bytes at position 100 first asks for 200, so
        // later small writes need no reallocation; writing 500 there asks for 200 and then exactly
        // 500.
        m_block->ensureCapacity(static_cast<int32_t>(std::min<int64_t>(2 * int64_t(size), MAX_BLOCK_SIZE)));
    }
    m_block->ensureCapacity(static_cast<int32_t>(end));
    uint8_t* data = m_block->getData();
    // A block shortened from outside leaves a gap up to the position: zero it
    // rather than expose stale or uninitialised bytes.
    if (m_position > size) std::memset(data + size, 0, static_cast<size_t>(m_position - size));
    if (count > 0) std::memcpy(data + m_position, source, static_cast<size_t>(count));
    m_position = end;
    // Writing inside the current bytes leaves the size unchanged.
    if (end > m_block->getSize()) m_block->setSize(static_cast<int32_t>(end));
}

int32_t CMemoryIOStream::writeSome(const void* source, int32_t count) {
    write(source, count);
    return count;
}

void CMemoryIOStream::flush() {
    CMutexLock lock(m_mutex);
    checkOpen();
}

P<IStreamMarker> CMemoryIOStream::createMarker() {
    CMutexLock lock(m_mutex);
    checkOpen();
    return createObject<CMarker>(__FILE__, __LINE__, m_position);
}

void CMemoryIOStream::resetToMarker(IStreamMarker* marker) {
    CMutexLock lock(m_mutex);
    checkOpen();
    if (!marker) throw CInvalidArgError(String("resetToMarker"), String("marker"), this);
    IMarker* memoryMarker = cast<IMarker>(marker);
    // seekFromBegin locks m_mutex again and rechecks the position against the current size, so a
    // marker taken before the block shrank can be refused.
    seekFromBegin(memoryMarker->getPosition());
}

void CMemoryIOStream::seekFromBegin(int64_t position) {
    CMutexLock lock(m_mutex);
    checkOpen();
    if (position < 0 || position > m_block->getSize()) throw CInvalidArgError();
    m_position = position;
}

void CMemoryIOStream::seekFromEnd(int64_t offset) {
    CMutexLock lock(m_mutex);
    checkOpen();
    int64_t position = 0;
    // The sum is checked for 64-bit overflow before the range check; offset -10 on size 100 seeks
    // to 90, while any positive offset is refused.
    if (__builtin_add_overflow(int64_t(m_block->getSize()), offset, &position)) throw CInvalidArgError();
    seekFromBegin(position);
}

void CMemoryIOStream::seekRelative(int64_t offset) {
    CMutexLock lock(m_mutex);
    checkOpen();
    int64_t position = 0;
    if (__builtin_add_overflow(m_position, offset, &position)) throw CInvalidArgError();
    seekFromBegin(position);
}

P<CMemoryIOStream> createMemoryIOStream(IMemoryBlock* block) {
    return createObject<CMemoryIOStream>(__FILE__, __LINE__, block);
}

} // namespace peru
