#pragma once
// What the five character encodings share: the counting and batch
// decoding loops, the UTF-8 encoder and the little-endian unit access. The
// loops take the encoding's own inline single-character functions as template
// arguments, so they call them directly and a batch of characters costs no
// virtual call per character.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "peru/ICharEncoding.h"

namespace peru::charEncoding {

using Byte = ICharEncoding::Byte;

// countChars of the code page, UTF-8 and UTF-16: invalid units are skipped and
// not counted. getCharSize(data, length, position) and findValidChar(data,
// length, position) are the encoding's operations; skipPlain(data, length,
// position, count), where given, passes over a run of characters it can count
// faster, adding them to count, and returns the position behind them.
template <auto getCharSize, auto findValidChar, auto skipPlain = nullptr>
inline int countChars(const Byte* data, int length, int position) {
    if (position < 0) return 0;
    int count = 0;
    while (position < length) {
        if constexpr (!std::is_null_pointer_v<decltype(skipPlain)>) {
            position = skipPlain(data, length, position, count);
            if (position >= length) break;
        }
        int size = getCharSize(data, length, position);
        if (size == -1) {
            position = findValidChar(data, length, position);
            if (position == -1) break;
            size = getCharSize(data, length, position);
        }
        ++count;
        position += size;
    }
    return count;
}

// getCharOffset of the code page, UTF-8 and UTF-16: the position after the
// first count valid characters, found with decodeChar(c, data, length,
// position); 0 for a count of 0 or less, -1 when the data holds fewer.
template <auto decodeChar>
inline int getCharOffset(const Byte* data, int length, int count) {
    int position = 0;
    uint32_t c = 0;
    for (int i = 0; i < count; ++i) {
        position = decodeChar(c, data, length, position);
        if (position == -1) return -1;
    }
    return position;
}

// decodeChars of all five encodings. The position stored for a character is
// where its decoding started, before any invalid units decodeChar skipped.
template <auto decodeChar>
inline int decodeChars(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data,
                       int length, int position, int* positions) {
    int count = 0;
    while (count < maxCount) {
        if (positions) positions[count] = position;
        uint32_t c = 0;
        int next = decodeChar(c, data, length, position);
        if (next == -1) break;
        codes[count] = c;
        ++count;
        position = next;
    }
    decodedCount = count;
    return position;
}

// decodeCharsBackward of the four encodings that can walk backwards; the
// result is the start of the last character decoded (the given position when
// none was).
template <auto decodePreviousChar>
inline int decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                               const Byte* data, int length, int position, int* positions) {
    int count = 0;
    while (count < maxCount) {
        uint32_t c = 0;
        int start = decodePreviousChar(c, data, length, position);
        if (start == -1) break;
        codes[count] = c;
        if (positions) positions[count] = start;
        ++count;
        position = start;
    }
    decodedCount = count;
    return position;
}

// The length of the UTF-8 form of c: 1 to 4, surrogate code points included;
// 0 above 0x10FFFF.
inline int utf8EncodedSize(uint32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c <= 0xFFFF) return 3;
    if (c <= 0x10FFFF) return 4;
    return 0;
}

// Writes the UTF-8 form of c, of size bytes (utf8EncodedSize), at the
// position when it fits before bufferLength; returns the position after it,
// or the position unchanged.
inline int encodeUTF8(uint32_t c, int size, Byte* buffer, int bufferLength, int position) {
    if (size == 0 || position < 0 || bufferLength - position < size) return position;
    Byte* out = buffer + position;
    switch (size) {
    case 1:
        out[0] = static_cast<Byte>(c);
        break;
    case 2:
        out[0] = static_cast<Byte>(0xC0 | (c >> 6));
        out[1] = static_cast<Byte>(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = static_cast<Byte>(0xE0 | (c >> 12));
        out[1] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<Byte>(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = static_cast<Byte>(0xF0 | (c >> 18));
        out[1] = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<Byte>(0x80 | (c & 0x3F));
        break;
    }
    return position + size;
}

// Little-endian units read from and written to byte data of any alignment.
inline uint32_t readUnit16(const Byte* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

inline uint32_t readUnit32(const Byte* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline void writeUnit16(Byte* bytes, uint32_t unit) {
    bytes[0] = static_cast<Byte>(unit);
    bytes[1] = static_cast<Byte>(unit >> 8);
}

inline void writeUnit32(Byte* bytes, uint32_t unit) {
    bytes[0] = static_cast<Byte>(unit);
    bytes[1] = static_cast<Byte>(unit >> 8);
    bytes[2] = static_cast<Byte>(unit >> 16);
    bytes[3] = static_cast<Byte>(unit >> 24);
}

// getTerminatedSize: the bytes before the first zero unit of unitSize bytes
// (1, 2 or 4).
inline int terminatedSize(const void* text, int unitSize) {
    if (!text) return 0;
    if (unitSize == 1) return static_cast<int>(std::strlen(static_cast<const char*>(text)));
    const Byte* bytes = static_cast<const Byte*>(text);
    int size = 0;
    for (;;) {
        bool zero = true;
        for (int i = 0; i < unitSize; ++i) {
            if (bytes[size + i] != 0) {
                zero = false;
                break;
            }
        }
        if (zero) return size;
        size += unitSize;
    }
}

} // namespace peru::charEncoding
