/*
 * Turns a text into an input stream over a memory block built from its bytes. A narrow text is
 * used as its bytes, while char16_t text is laid out as UTF-16 little-endian first. Every stream
 * operation is passed straight to the in-memory stream, and the stream reports no URI.
 */
#include "peru/CStringInStream.h"

#include <cstring>
#include <limits>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/createObject.h"

namespace peru {

namespace {

P<CMemoryIOStream> streamOver(const void* bytes, size_t length) {
    // The memory block takes an int32 size, so longer texts are rejected.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw CInvalidArgError(String("CStringInStream"), String("text"));
    const int32_t size = static_cast<int32_t>(length);
    // An empty text passes no data pointer.
    return createMemoryIOStream(createObject<CMemoryBlock>(__FILE__, __LINE__, size, size ? bytes : nullptr));
}

} // namespace

CStringInStream::CStringInStream(const char* text)
    : m_stream(streamOver(text, text ? std::strlen(text) : 0)) {}

CStringInStream::CStringInStream(const char16_t* text) {
    size_t length = 0;
    if (text) {
        while (text[length]) ++length;
    }
    // The limit is halved because each unit takes two bytes.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        throw CInvalidArgError(String("CStringInStream"), String("text"));
    // Little-endian whatever the machine's byte order.
    std::vector<uint8_t> bytes(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // Example: u'é' (0x00E9) becomes the bytes E9 00.
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    m_stream = streamOver(bytes.data(), bytes.size());
}

CStringInStream::~CStringInStream() = default;

int64_t CStringInStream::getPosition() {
    return m_stream->getPosition();
}

int64_t CStringInStream::getSize() {
    return m_stream->getSize();
}

bool CStringInStream::isClosed() {
    return m_stream->isClosed();
}

void CStringInStream::close() {
    m_stream->close();
}

P<IURI> CStringInStream::getURI() {
    return nullptr;
}

void CStringInStream::read(void* destination, int32_t count) {
    m_stream->read(destination, count);
}

int32_t CStringInStream::readSome(void* destination, int32_t count) {
    return m_stream->readSome(destination, count);
}

int32_t CStringInStream::readImmediate(void* destination, int32_t count) {
    return m_stream->readImmediate(destination, count);
}

void CStringInStream::skip(int32_t count) {
    m_stream->skip(count);
}

int32_t CStringInStream::skipSome(int32_t count) {
    return m_stream->skipSome(count);
}

int32_t CStringInStream::skipImmediate(int32_t count) {
    return m_stream->skipImmediate(count);
}

bool CStringInStream::isEndOfStream() {
    return m_stream->isEndOfStream();
}

P<CStringInStream> createStringInStream(const char* text) {
    return createObject<CStringInStream>(__FILE__, __LINE__, text);
}

} // namespace peru
