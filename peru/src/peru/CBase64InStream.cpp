#include "peru/CBase64InStream.h"

#include <algorithm>
#include <vector>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CParseError.h"
#include "peru/CStreamClosedError.h"
#include "peru/createObject.h"

#include "base64Alphabet.h"

namespace peru {

namespace {

constexpr int32_t BLOCK_CAPACITY = 1048576;
constexpr int32_t SOURCE_CHUNK = 1024;

P<CMemoryIOStream> newBufferStream(int32_t capacity) {
    P<CMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, capacity);
    block->setSize(0);
    return createObject<CMemoryIOStream>(__FILE__, __LINE__, block.get());
}

bool isPassedOver(char c) {
    return c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The six-bit values of the text's alphabet characters, up to the first zero
// byte.
std::vector<uint8_t> digitsOf(const uint8_t* text, int32_t length) {
    std::vector<uint8_t> digits;
    digits.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length && text[i] != 0; ++i) {
        const char c = static_cast<char>(text[i]);
        const uint8_t value = base64::digitValue(c);
        if (value != base64::NOT_IN_ALPHABET)
            digits.push_back(value);
        else if (!isPassedOver(c))
            throw CParseError(String("Invalid character in Base64 text"), text[i]);
    }
    return digits;
}

} // namespace

CBase64InStream::CBase64InStream(IInStream* source, IMemoryManager* manager) : m_source(source) {
    if (!source) throw CInvalidArgError(String("CBase64InStream"), String("source"));
    if (manager) throw CMethodNotImplementedError(String("CBase64InStream"));
    m_decoded = newBufferStream(BLOCK_CAPACITY);
}

CBase64InStream::~CBase64InStream() = default;

int64_t CBase64InStream::getPosition() { return m_position; }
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
    m_decoded->clear();
    P<CMemoryIOStream> work = newBufferStream(std::max(requested, BLOCK_CAPACITY));
    work->writeFrom(m_source, nullptr, SOURCE_CHUNK, nullptr);
    P<IMemoryBlock> textBlock = work->getMemoryBlock();
    const std::vector<uint8_t> digits = digitsOf(textBlock->getData(), textBlock->getSize());

    const size_t total = digits.size();
    std::vector<uint8_t> bytes;
    bytes.reserve(total * 6 / 8);
    const size_t whole = total / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) {
        const unsigned s0 = digits[i], s1 = digits[i + 1], s2 = digits[i + 2], s3 = digits[i + 3];
        bytes.push_back(static_cast<uint8_t>((s0 << 2) | (s1 >> 4)));
        bytes.push_back(static_cast<uint8_t>((s1 << 4) | (s2 >> 2)));
        bytes.push_back(static_cast<uint8_t>((s2 << 6) | s3));
    }
    // A tail of one character carries no whole byte.
    const size_t tail = total - whole;
    if (tail >= 2) {
        const unsigned s0 = digits[whole], s1 = digits[whole + 1];
        bytes.push_back(static_cast<uint8_t>((s0 << 2) | (s1 >> 4)));
        if (tail == 3) {
            const unsigned s2 = digits[whole + 2];
            bytes.push_back(static_cast<uint8_t>((s1 << 4) | (s2 >> 2)));
        }
    }
    if (!bytes.empty()) m_decoded->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    m_decoded->seekFromBegin(0);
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
    if (readSome(destination, count) < count) throw CEndOfStreamError(m_source->getURI().get());
}

int32_t CBase64InStream::skipSome(int32_t count) { return transfer(nullptr, count); }

int32_t CBase64InStream::skipImmediate(int32_t count) { return skipSome(count); }

void CBase64InStream::skip(int32_t count) {
    if (skipSome(count) < count) throw CEndOfStreamError(m_source->getURI().get());
}

} // namespace peru
