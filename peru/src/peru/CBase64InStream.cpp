/*
 * Decodes base64 text from a source stream. When the decoded buffer runs dry, it pulls source text
 * through writeFrom into a work buffer, decodes it leniently into m_decoded, and serves reads and
 * skips from there. m_position counts the decoded bytes delivered or skipped. Closing and URI
 * questions go straight to the source.
 */
#include "peru/CBase64InStream.h"

#include <algorithm>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CStreamClosedError.h"
#include "peru/createObject.h"

#include "base64Alphabet.h"

namespace peru {

namespace {

// 1048576 bytes is the starting capacity of both the decoded buffer and each work buffer.
constexpr int32_t BLOCK_CAPACITY = 1048576;
constexpr int32_t SOURCE_CHUNK = 1024;

P<CMemoryIOStream> newBufferStream(IMemoryManager* manager, int32_t capacity) {
    P<IMemoryBlock> block = manager->createBlock(capacity);
    // The block is emptied so the stream over it starts with nothing to read.
    block->setSize(0);
    return createObject<CMemoryIOStream>(__FILE__, __LINE__, block.get());
}

} // namespace

CBase64InStream::CBase64InStream(IInStream* source, IMemoryManager* manager)
    : m_source(source),
      m_memoryManager(manager ? P<IMemoryManager>(manager) : createMemoryManager(__FILE__, __LINE__)) {
    // A null memory manager is allowed because one is created instead; a null source is not.
    if (!source) throw CInvalidArgError(String("CBase64InStream"), String("source"));
    m_decoded = newBufferStream(m_memoryManager.get(), BLOCK_CAPACITY);
}

CBase64InStream::~CBase64InStream() = default;

int64_t CBase64InStream::getPosition() { return m_position; }
// The decoded length cannot be known before the text is read, so the size is reported as unknown.
int64_t CBase64InStream::getSize() { return -1; }
bool CBase64InStream::isClosed() { return m_source->isClosed(); }
void CBase64InStream::close() { m_source->close(); }
P<IURI> CBase64InStream::getURI() { return m_source->getURI(); }

// Decodes a pending source first, so that text without bytes reports its end
// before any read.
bool CBase64InStream::isEndOfStream() {
    if (m_decoded->isEndOfStream() && !m_source->isEndOfStream()) decodeSource(0);
    return m_source->isEndOfStream() && m_decoded->isEndOfStream();
}

void CBase64InStream::decodeSource(int32_t requested) {
    // Callers reach this only after m_decoded is fully read, so clearing it drops no undelivered
    // bytes.
    m_decoded->clear();
    // The work buffer is at least as large as the request, so a large read can still be served in
    // one pass.
    P<CMemoryIOStream> work = newBufferStream(m_memoryManager.get(), std::max(requested, BLOCK_CAPACITY));
    work->writeFrom(m_source, nullptr, SOURCE_CHUNK, nullptr);
    P<IMemoryBlock> text = work->getMemoryBlock();
    P<IMemoryBlock> decoded = m_decoded->getMemoryBlock();
    // The capacity is reserved before the decoder writes through the raw data pointer.
    decoded->ensureCapacity(static_cast<int32_t>(base64::decodedCapacity(text->getSize())));
    const int64_t written = base64::decodeLenient(text->getData(), text->getSize(), decoded->getData());
    // The size becomes the number of bytes actually decoded, which lenient decoding can make
    // smaller than the reserved capacity.
    decoded->setSize(static_cast<int32_t>(written));
}

// Copies (or, without a destination, passes over) up to count decoded bytes.
int32_t CBase64InStream::transfer(void* destination, int32_t count) {
    if (m_source->isClosed()) throw CStreamClosedError();
    auto* out = static_cast<uint8_t*>(destination);
    int32_t total = 0;
    while (count > 0) {
        if (isEndOfStream()) break;
        if (m_decoded->isEndOfStream()) decodeSource(count);
        const int32_t moved = out ? m_decoded->readSome(out + total, count)
                                  : m_decoded->skipSome(count);
        // A source that ended without text leaves nothing to take.
        if (moved <= 0) break;
        total += moved;
        count -= moved;
    }
    // Skipped bytes advance the position just as read bytes do.
    m_position += total;
    return total;
}

int32_t CBase64InStream::readSome(void* destination, int32_t count) {
    if (count > 0 && !destination)
        throw CInvalidArgError(String("readSome"), String("destination"), this);
    return transfer(destination, count);
}

int32_t CBase64InStream::readImmediate(void* destination, int32_t count) {
    return readSome(destination, count);
}

void CBase64InStream::read(void* destination, int32_t count) {
    // read is all or nothing toward its caller: a short result throws, though the bytes already
    // taken stay consumed.
    if (readSome(destination, count) < count) throw CEndOfStreamError(m_source->getURI().get());
}

int32_t CBase64InStream::skipSome(int32_t count) { return transfer(nullptr, count); }

int32_t CBase64InStream::skipImmediate(int32_t count) { return skipSome(count); }

void CBase64InStream::skip(int32_t count) {
    if (skipSome(count) < count) throw CEndOfStreamError(m_source->getURI().get());
}

} // namespace peru
