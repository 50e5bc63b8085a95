/*
 * Each read first goes through holds, which checks offset and count against the length fetched
 * once in the constructor. Only then does it position the held stream and read exactly count
 * bytes. window applies the same check and answers a sub-range stream instead of bytes.
 */
#include "formats/CCheckedImageReader.h"

#include "core/references.h"
#include "streams/streamFactories.h"
#include "streams/streamPositioning.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {

// The length is fetched once, here. A negative length makes holds fail, and so every read and
// window fails too.
CCheckedImageReader::CCheckedImageReader(IReadStream* stream)
    : m_stream(withReference(stream)), m_length(stream->GetLength()) {}

CCheckedImageReader::~CCheckedImageReader() {
    m_stream->Release();
}

bool CCheckedImageReader::holds(int64_t offset, int64_t count) const {
    // count <= m_length - offset replaces offset + count <= m_length, so an offset and count taken
    // from the file cannot overflow the sum.
    return m_length >= 0 && offset >= 0 && count >= 0 && offset <= m_length && count <= m_length - offset;
}

bool CCheckedImageReader::read(int64_t offset, void* bytes, uint32_t count) {
    if (!holds(offset, count))
        return false;
    return positionStream(m_stream, offset) && m_stream->ReadEx(bytes, count);
}

bool CCheckedImageReader::readLe32(int64_t offset, uint32_t& value) {
    uint8_t bytes[4];
    if (!read(offset, bytes, sizeof bytes))
        return false;
    value = 0;
    // Little-endian, built from the last byte down. Bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return true;
}

bool CCheckedImageReader::readLe64(int64_t offset, int64_t& value) {
    uint8_t bytes[8];
    if (!read(offset, bytes, sizeof bytes))
        return false;
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = word << 8 | bytes[i];
    value = static_cast<int64_t>(word);
    return true;
}

IReadStream* CCheckedImageReader::window(int64_t offset, int64_t count) {
    if (!holds(offset, count))
        return nullptr;
    return createSubRangeReadStream(m_stream, offset, count, nullptr);
}

}  // namespace vlmx::engine
