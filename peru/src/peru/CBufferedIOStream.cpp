/*
 * An in-memory byte queue that is both an input and an output stream. Each write copies its bytes
 * into a new block from the memory manager and appends it. Reads and skips consume from the front
 * block, with m_readOffset marking how far into it they have got. m_queuedBytes is the unread
 * total that getSize reports. Closing only changes what isClosed and isEndOfStream answer; reads
 * still work afterwards.
 */
#include "peru/CBufferedIOStream.h"

#include <algorithm>
#include <cstring>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"

namespace peru {

namespace {

void checkCount(const CBufferedIOStream* stream, const char* method, int32_t count) {
    if (count < 0) throw CInvalidArgError(String(method), String("count"), stream);
}

} // namespace

CBufferedIOStream::CBufferedIOStream() : CBufferedIOStream(nullptr) {}

CBufferedIOStream::CBufferedIOStream(IMemoryManager* manager)
    : m_memoryManager(manager ? P<IMemoryManager>(manager) : createMemoryManager(__FILE__, __LINE__)) {}

CBufferedIOStream::~CBufferedIOStream() = default;

void CBufferedIOStream::addBlock(P<IMemoryBlock> block) {
    // Empty blocks are never queued, so a queued block held bytes when it was added.
    if (!block || block->getSize() <= 0) return;
    m_queuedBytes += block->getSize();
    m_blocks.push_back(std::move(block));
}

void CBufferedIOStream::clearBlocks() {
    m_blocks.clear();
    m_queuedBytes = 0;
    m_readOffset = 0;
}

int64_t CBufferedIOStream::getPosition() {
    // The position is always 0; consumed bytes leave the queue instead of moving a cursor.
    return 0;
}

int64_t CBufferedIOStream::getSize() {
    return m_queuedBytes;
}

bool CBufferedIOStream::isClosed() {
    return !m_open;
}

void CBufferedIOStream::close() {
    m_open = false;
}

P<IURI> CBufferedIOStream::getURI() {
    return nullptr;
}

int32_t CBufferedIOStream::take(uint8_t* destination, int32_t count) {
    int32_t moved = 0;
    while (moved < count && !m_blocks.empty()) {
        IMemoryBlock* front = m_blocks.front().get();
        // A block shortened from outside after it was queued may hold fewer
        // bytes than the offset: it then delivers nothing more.
        const int32_t left = std::max(0, front->getSize() - m_readOffset);
        const int32_t part = std::min(count - moved, left);
        if (destination && part > 0) {
            std::memcpy(destination + moved, front->getData() + m_readOffset, static_cast<size_t>(part));
        }
        m_readOffset += part;
        moved += part;
        // A finished block is dropped, and so is a block shortened to nothing, where part and left
        // are both 0.
        if (part == left) {
            m_blocks.pop_front();
            m_readOffset = 0;
        }
    }
    // Normally the count just drops by what was moved (10 queued, 4 moved, 6 left). It is clamped
    // at 0 and reset when the queue is empty, because shortened blocks can make it drift.
    m_queuedBytes = m_blocks.empty() ? 0 : std::max<int64_t>(0, m_queuedBytes - moved);
    return moved;
}

void CBufferedIOStream::read(void* destination, int32_t count) {
    checkCount(this, "read", count);
    // A short read throws, but the bytes it did take are already consumed.
    if (take(static_cast<uint8_t*>(destination), count) != count) throw CEndOfStreamError();
}

int32_t CBufferedIOStream::readSome(void* destination, int32_t count) {
    checkCount(this, "readSome", count);
    return take(static_cast<uint8_t*>(destination), count);
}

int32_t CBufferedIOStream::readImmediate(void* destination, int32_t count) {
    return readSome(destination, count);
}

void CBufferedIOStream::skip(int32_t count) {
    checkCount(this, "skip", count);
    if (take(nullptr, count) != count) throw CEndOfStreamError();
}

int32_t CBufferedIOStream::skipSome(int32_t count) {
    checkCount(this, "skipSome", count);
    return take(nullptr, count);
}

int32_t CBufferedIOStream::skipImmediate(int32_t count) {
    return skipSome(count);
}

bool CBufferedIOStream::isEndOfStream() {
    // The end of the stream is reached only by closing, not by draining the queue.
    return !m_open;
}

void CBufferedIOStream::write(const void* source, int32_t count) {
    checkCount(this, "write", count);
    // A zero-byte write returns before the null-source check.
    if (count == 0) return;
    if (!source) throw CInvalidArgError(String("write"), String("source"), this);
    P<IMemoryBlock> block = m_memoryManager->createBlock(count);
    std::memcpy(block->getData(), source, static_cast<size_t>(count));
    addBlock(std::move(block));
}

int32_t CBufferedIOStream::writeSome(const void* source, int32_t count) {
    write(source, count);
    // write either stores every byte or throws, so the full count is returned.
    return count;
}

void CBufferedIOStream::flush() {}

} // namespace peru
