/*
 * Wraps an input stream so that bytes can be looked at ahead of time and then still be read.
 * Peeked bytes are kept in an in-memory buffer stream, and m_peekStart marks where the current
 * peek began. Reads, skips, position queries and end tests first settle, rewinding the buffer to
 * that mark so the peeked bytes are handed out again. Reads drain the buffer before the source,
 * and the buffer is dropped once it is used up. find peeks a window and searches it without
 * consuming anything.
 */
#include "peru/CPeekableInStream.h"

#include <cstring>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/IAbortQuery.h"
#include "peru/IMemoryBlock.h"
#include "peru/createObject.h"

namespace peru {

namespace {

// Zero is allowed; only a negative count throws.
void checkCount(const CPeekableInStream* stream, const char* method, int32_t count) {
    if (count < 0) throw CInvalidArgError(String(method), String("count"), stream);
}

// The first offset of the pattern in the bytes, or -1; the abort query is
// asked after each candidate that did not match.
int64_t search(const uint8_t* bytes, int32_t length, const uint8_t* pattern, int32_t patternLength,
               IAbortQuery* abort) {
    // For bytes "xabc" and pattern "bc", memchr finds 'b' at 2, the two bytes match, and 2 is
    // returned.
    int32_t offset = 0;
    while (length - offset >= patternLength) {
        const void* candidate = std::memchr(bytes + offset, pattern[0], static_cast<size_t>(length - offset));
        if (!candidate) return -1;
        offset = static_cast<int32_t>(static_cast<const uint8_t*>(candidate) - bytes);
        // A first byte too close to the end cannot start a full match.
        if (length - offset < patternLength) return -1;
        if (std::memcmp(bytes + offset, pattern, static_cast<size_t>(patternLength)) == 0) return offset;
        if (abort && abort->isAbortRequested()) return -1;
        ++offset;
    }
    return -1;
}

} // namespace

CPeekableInStream::CPeekableInStream(IInStream* source) : m_source(source) {
    if (!source) throw CInvalidArgError(String("CPeekableInStream"), String("source"));
}

CPeekableInStream::~CPeekableInStream() = default;

// The buffer is made lazily from a block of count bytes whose size is then set to 0. A peek not
// already under way records the current buffer position as its start.
void CPeekableInStream::ensureBuffer(int32_t count) {
    if (!m_buffer) {
        P<IMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, count);
        block->setSize(0);
        m_buffer = createMemoryIOStream(block);
    }
    if (m_peekStart < 0) m_peekStart = m_buffer->getPosition();
}

// Does nothing outside a peek; otherwise it rewinds so that the next read starts at the first
// peeked byte.
void CPeekableInStream::settle() {
    if (m_peekStart < 0) return;
    m_buffer->seekFromBegin(m_peekStart);
    m_peekStart = -1;
}

int64_t CPeekableInStream::unreadBufferBytes() {
    return m_buffer ? m_buffer->getSize() - m_buffer->getPosition() : 0;
}

void CPeekableInStream::releaseBufferWhenEmpty() {
    if (m_buffer && unreadBufferBytes() == 0) m_buffer = nullptr;
}

// Successive peeks continue where the last one stopped until a reset or a read settles them. Bytes
// fetched from the source are appended to the buffer so they can be read later. With 3 bytes
// buffered and count 5, 3 come from the buffer and 2 are asked of the source.
int32_t CPeekableInStream::peek(void* destination, int32_t count) {
    checkCount(this, "peek", count);
    ensureBuffer(count);
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const int32_t fromBuffer = m_buffer->readSome(bytes, count);
    if (fromBuffer == count) return count;
    const int32_t fromSource = m_source->readSome(bytes + fromBuffer, count - fromBuffer);
    // If the source read fails, any bytes from the buffer are still returned and nothing is
    // appended.
    if (fromSource < 0) return fromBuffer > 0 ? fromBuffer : fromSource;
    // The buffer was read to its end above, so this appends.
    m_buffer->write(bytes + fromBuffer, fromSource);
    return fromBuffer + fromSource;
}

// The source has already handed over the buffered bytes, so a source at 100 with 4 unread buffered
// bytes gives 96.
int64_t CPeekableInStream::getPeekPosition() {
    return m_source->getPosition() - unreadBufferBytes();
}

int64_t CPeekableInStream::find(IMemoryBlock* pattern, int32_t lookahead, IAbortQuery* abort) {
    if (!pattern) throw CInvalidArgError(String("find"), String("pattern"), this);
    const int32_t patternLength = pattern->getSize();
    // An empty pattern is found at once at offset 0; a non-positive lookahead finds nothing.
    if (patternLength <= 0) return 0;
    if (lookahead <= 0) return -1;

    // Inside an ongoing peek, the buffer position is saved and restored so the caller's peek stays
    // where it was; otherwise the peek begun here is settled. The result is an offset within the
    // window, not a stream position.
    const bool inLookahead = m_peekStart >= 0;
    const int64_t lookaheadPosition = inLookahead ? m_buffer->getPosition() : -1;
    std::vector<uint8_t> window(static_cast<size_t>(lookahead));
    int64_t found = -1;
    try {
        const int32_t peeked = peek(window.data(), lookahead);
        if (peeked > 0) found = search(window.data(), peeked, pattern->getData(), patternLength, abort);
    } catch (...) {
        if (inLookahead) m_buffer->seekFromBegin(lookaheadPosition);
        else settle();
        throw;
    }
    if (inLookahead) m_buffer->seekFromBegin(lookaheadPosition);
    else settle();
    return found;
}

void CPeekableInStream::resetPeek() {
    settle();
}

// Any bytes peeked but not yet read are dropped with the buffer and are not fetched from the
// source again.
void CPeekableInStream::discardBuffer() {
    settle();
    m_buffer = nullptr;
}

int64_t CPeekableInStream::getPosition() {
    settle();
    return getPeekPosition();
}

int64_t CPeekableInStream::getSize() {
    return m_source->getSize();
}

bool CPeekableInStream::isClosed() {
    return m_source->isClosed();
}

void CPeekableInStream::close() {
    m_source->close();
}

P<IURI> CPeekableInStream::getURI() {
    return m_source->getURI();
}

// With Strength::ALL the rest comes from the source's read and count is returned; a failed SOME or
// IMMEDIATE read still yields the bytes already taken from the buffer.
int32_t CPeekableInStream::readFrom(void* destination, int32_t count, Strength strength) {
    settle();
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const int32_t fromBuffer = m_buffer ? m_buffer->readSome(bytes, count) : 0;
    releaseBufferWhenEmpty();
    const int32_t rest = count - fromBuffer;
    if (rest == 0) return fromBuffer;
    int32_t fromSource = 0;
    switch (strength) {
    case Strength::ALL:
        m_source->read(bytes + fromBuffer, rest);
        return count;
    case Strength::SOME:
        fromSource = m_source->readSome(bytes + fromBuffer, rest);
        break;
    case Strength::IMMEDIATE:
        fromSource = m_source->readImmediate(bytes + fromBuffer, rest);
        break;
    }
    if (fromSource < 0) return fromBuffer > 0 ? fromBuffer : fromSource;
    return fromBuffer + fromSource;
}

int32_t CPeekableInStream::skipFrom(int32_t count, Strength strength) {
    settle();
    const int32_t fromBuffer = m_buffer ? m_buffer->skipSome(count) : 0;
    // Skipped bytes are consumed like read ones: keeping an exhausted buffer
    // would only let it grow with every later peek.
    releaseBufferWhenEmpty();
    const int32_t rest = count - fromBuffer;
    if (rest == 0) return fromBuffer;
    int32_t fromSource = 0;
    switch (strength) {
    case Strength::ALL:
        m_source->skip(rest);
        return count;
    case Strength::SOME:
        fromSource = m_source->skipSome(rest);
        break;
    case Strength::IMMEDIATE:
        fromSource = m_source->skipImmediate(rest);
        break;
    }
    if (fromSource < 0) return fromBuffer > 0 ? fromBuffer : fromSource;
    return fromBuffer + fromSource;
}

void CPeekableInStream::read(void* destination, int32_t count) {
    checkCount(this, "read", count);
    readFrom(destination, count, Strength::ALL);
}

int32_t CPeekableInStream::readSome(void* destination, int32_t count) {
    checkCount(this, "readSome", count);
    return readFrom(destination, count, Strength::SOME);
}

int32_t CPeekableInStream::readImmediate(void* destination, int32_t count) {
    checkCount(this, "readImmediate", count);
    return readFrom(destination, count, Strength::IMMEDIATE);
}

void CPeekableInStream::skip(int32_t count) {
    checkCount(this, "skip", count);
    skipFrom(count, Strength::ALL);
}

int32_t CPeekableInStream::skipSome(int32_t count) {
    checkCount(this, "skipSome", count);
    return skipFrom(count, Strength::SOME);
}

int32_t CPeekableInStream::skipImmediate(int32_t count) {
    checkCount(this, "skipImmediate", count);
    return skipFrom(count, Strength::IMMEDIATE);
}

// The stream ends only when the source has ended and no buffered bytes remain unread.
bool CPeekableInStream::isEndOfStream() {
    settle();
    if (!m_source->isEndOfStream()) return false;
    return unreadBufferBytes() == 0;
}

} // namespace peru
