/*
 * Provides the byte and code point helpers the text file tests compare against. A test builds a
 * stream from a byte list with memoryStreamOf, lets the code under test read or write it, and
 * reads the result back with bytesOf, while codePointsOf and stringOf convert between Strings and
 * plain code point lists.
 */
#pragma once
// Shared by the text file tests: memory streams over byte lists and strings
// as lists of code points.

#include <cstdint>
#include <vector>

#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {

using Bytes = std::vector<uint8_t>;

// An empty list passes a null data pointer with size zero instead of whatever data() gives for an
// empty vector.
inline P<CMemoryIOStream> memoryStreamOf(const Bytes& bytes) {
    P<IMemoryBlock> block = createObject<CMemoryBlock>(
        __FILE__, __LINE__, static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    return createMemoryIOStream(block);
}

inline Bytes bytesOf(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    const uint8_t* data = block->getData();
    // A block with null data yields an empty list, so no range is ever built from a null pointer.
    return data ? Bytes(data, data + block->getSize()) : Bytes();
}

inline std::vector<uint32_t> codePointsOf(const String& text) {
    const String utf32 = toUTF32Encoding(text);
    const auto* units = static_cast<const uint32_t*>(utf32.getData());
    // The count is the UTF-32 byte length over four: "ab" gives 8 bytes, so 2 code points; a count
    // of zero returns an empty list without reading the data.
    const int count = utf32->getByteLength() / 4;
    return count > 0 ? std::vector<uint32_t>(units, units + count) : std::vector<uint32_t>();
}

inline String stringOf(const std::vector<uint32_t>& codePoints) {
    std::vector<uint32_t> terminated(codePoints);
    terminated.push_back(0);
    // The copy gets a zero terminator, but the length passed leaves it out: {0x41} becomes buffer
    // {0x41, 0} with length 1.
    return stringFromUTF32(terminated.data(), static_cast<int>(codePoints.size()));
}

} // namespace peru::test
