// The UTF-16 encoding: little-endian 16-bit units read from byte
// data of any alignment.

#include "peru/CUTF16CharEncoding.h"

#include "peru/charEncodingShared.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace peru {

namespace {

using charEncoding::Byte;
using charEncoding::readUnit16;

// Masking with 0xF800 catches the whole range 0xD800 to 0xDFFF; the 0xFC00 masks split it into
// high surrogates, 0xD800 to 0xDBFF, and low ones, 0xDC00 to 0xDFFF.
inline bool isSurrogate(uint32_t unit) { return (unit & 0xF800) == 0xD800; }
inline bool isHighSurrogate(uint32_t unit) { return (unit & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(uint32_t unit) { return (unit & 0xFC00) == 0xDC00; }

// Joins a surrogate pair into a code point: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600.
inline uint32_t combine(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The character exactly at the position: a unit that is no surrogate, or a
// high surrogate followed within the data by a low one. Returns the position
// after it, or -1.
inline int decodeAt(uint32_t& c, const Byte* data, int length, int position) {
    // Comparing length - position rather than position + 2 avoids overflow; a lone low surrogate,
    // a high one at the end of the data or one not followed by a low surrogate all give -1.
    if (position < 0 || length - position < 2) return -1;
    uint32_t unit = readUnit16(data + position);
    if (!isSurrogate(unit)) {
        c = unit;
        return position + 2;
    }
    if (isHighSurrogate(unit) && length - position >= 4) {
        uint32_t low = readUnit16(data + position + 2);
        if (isLowSurrogate(low)) {
            c = combine(unit, low);
            return position + 4;
        }
    }
    return -1;
}

// Skips invalid units two bytes at a time until a character decodes, so lone surrogates are passed
// over; returns the position after that character, with c set.
inline int decodeNext(uint32_t& c, const Byte* data, int length, int position) {
    if (position < 0) return -1;
    for (; length - position >= 2; position += 2) {
        int next = decodeAt(c, data, length, position);
        if (next != -1) return next;
    }
    return -1;
}

// Like decodeNext, but returns where the first decodable character starts, or -1 when none is
// left.
inline int findValid(const Byte* data, int length, int position) {
    if (position < 0) return -1;
    uint32_t c = 0;
    for (; length - position >= 2; position += 2) {
        if (decodeAt(c, data, length, position) != -1) return position;
    }
    return -1;
}

// Passes over whole blocks of eight units without a surrogate, each eight
// characters, adding them to count; returns the position behind them.
inline int skipPlainBlocks(const Byte* data, int length, int position, int& count) {
#ifdef __SSE2__
    // Each 16-byte block is loaded unaligned, masked with 0xF800 and compared with 0xD800; any
    // matching unit stops the loop at that block so the caller handles it character by character.
    // Without SSE2 the position comes back unchanged.
    const __m128i mask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    for (; length - position >= 16; position += 16, count += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + position));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, mask), surrogate))) break;
    }
#else
    (void)data;
    (void)length;
    (void)count;
#endif
    return position;
}

// 2 for a single unit, 4 for a pair, -1 when no character starts exactly here.
inline int charSize(const Byte* data, int length, int position) {
    uint32_t c = 0;
    int next = decodeAt(c, data, length, position);
    return next == -1 ? -1 : next - position;
}

// Backward operations read only units that lie within the data.
inline int backwardStart(int length, int position) { return position < length ? position : length; }

// Scans back from the clamped position: a non-surrogate is taken at once, low surrogates are
// passed over, and a pair is found at its high unit. For units 'A', 0xD83D, 0xDE00 and position 6,
// the low unit at 4 is skipped and the pair at 2 gives 0x1F600.
inline int decodePrevious(uint32_t& c, const Byte* data, int length, int position) {
    for (int i = backwardStart(length, position) - 2; i >= 0; i -= 2) {
        uint32_t unit = readUnit16(data + i);
        if (!isSurrogate(unit)) {
            c = unit;
            return i;
        }
        // A high surrogate counts when its following unit within the data is
        // a low one; low surrogates and unpaired high ones are passed over.
        if (isHighSurrogate(unit) && length - i >= 4) {
            uint32_t low = readUnit16(data + i + 2);
            if (isLowSurrogate(low)) {
                c = combine(unit, low);
                return i;
            }
        }
    }
    return -1;
}

} // namespace

int32_t CUTF16CharEncoding::getId() const { return ENCODING_UTF16; }

const char* CUTF16CharEncoding::getName() const { return "UTF-16"; }

// The largest character is a surrogate pair of two 16-bit units.
int CUTF16CharEncoding::getMaxCharSize() const { return 4; }

int CUTF16CharEncoding::encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const {
    int size = getEncodedSize(c);
    // An unencodable code point or too little room leaves the position unchanged, so the caller
    // sees that nothing was written.
    if (size == 0 || position < 0 || bufferLength - position < size) return position;
    if (size == 2) {
        charEncoding::writeUnit16(buffer + position, c);
    } else {
        // Code points above 0xFFFF become a pair: 0x1F600 minus 0x10000 is 0xF600, whose top ten
        // bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
        charEncoding::writeUnit16(buffer + position, 0xD800 | ((c - 0x10000) >> 10));
        charEncoding::writeUnit16(buffer + position + 2, 0xDC00 | (c & 0x3FF));
    }
    return position + size;
}

// Surrogate code points and values above 0x10FFFF cannot be encoded and give 0.
int CUTF16CharEncoding::getEncodedSize(uint32_t c) const {
    if (c <= 0xFFFF) return isSurrogate(c) ? 0 : 2;
    if (c <= 0x10FFFF) return 4;
    return 0;
}

int CUTF16CharEncoding::getCharSize(const Byte* data, int length, int position) const {
    return charSize(data, length, position);
}

// Hands the shared template this encoding's size, resynchronising and block-skipping helpers.
int CUTF16CharEncoding::countChars(const Byte* data, int length, int position) const {
    return charEncoding::countChars<charSize, findValid, skipPlainBlocks>(data, length, position);
}

int CUTF16CharEncoding::getTerminatedSize(const void* text) const {
    return charEncoding::terminatedSize(text, 2);
}

int CUTF16CharEncoding::getCharOffset(const Byte* data, int length, int count) const {
    return charEncoding::getCharOffset<decodeNext>(data, length, count);
}

int CUTF16CharEncoding::findValidChar(const Byte* data, int length, int position) const {
    return findValid(data, length, position);
}

// Decodes only at the exact position, without skipping invalid units as decodeChar does.
int CUTF16CharEncoding::decodeCharStrict(uint32_t& c, const Byte* data, int length,
                                         int position) const {
    return decodeAt(c, data, length, position);
}

int CUTF16CharEncoding::decodeChar(uint32_t& c, const Byte* data, int length, int position) const {
    return decodeNext(c, data, length, position);
}

bool CUTF16CharEncoding::canDecodeBackward() const { return true; }

// Returns where the preceding character starts: any unit that is not a low surrogate, or the high
// unit before a low one; a low surrogate with no high one before it is passed over and the scan
// goes on. Unlike decodePreviousChar, a lone high surrogate counts here.
int CUTF16CharEncoding::findPreviousChar(const Byte* data, int length, int position) const {
    for (int i = backwardStart(length, position) - 2; i >= 0; i -= 2) {
        uint32_t unit = readUnit16(data + i);
        if (!isLowSurrogate(unit)) return i;
        if (i >= 2 && isHighSurrogate(readUnit16(data + i - 2))) return i - 2;
    }
    return -1;
}

// Looks only at the units just before the position, and a low surrogate must be preceded by a high
// one or the result is -1; for units 'A', 0xD83D, 0xDE00 and position 6 it returns 2 with 0x1F600.
int CUTF16CharEncoding::decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                                 int position) const {
    position = backwardStart(length, position);
    if (position < 2) return -1;
    uint32_t unit = readUnit16(data + position - 2);
    if (!isLowSurrogate(unit)) {
        c = unit;  // a lone high surrogate is returned as a character here
        return position - 2;
    }
    if (position >= 4) {
        uint32_t high = readUnit16(data + position - 4);
        if (isHighSurrogate(high)) {
            c = combine(high, unit);
            return position - 4;
        }
    }
    return -1;
}

int CUTF16CharEncoding::decodePreviousChar(uint32_t& c, const Byte* data, int length,
                                           int position) const {
    return decodePrevious(c, data, length, position);
}

// Uses decodeNext, so invalid units between characters are skipped.
int CUTF16CharEncoding::decodeChars(uint32_t* codes, int maxCount, int& decodedCount,
                                    const Byte* data, int length, int position,
                                    int* positions) const {
    return charEncoding::decodeChars<decodeNext>(codes, maxCount, decodedCount, data, length,
                                                 position, positions);
}

// Uses decodePrevious, so lone surrogates are skipped going backward as well.
int CUTF16CharEncoding::decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                                            const Byte* data, int length, int position,
                                            int* positions) const {
    return charEncoding::decodeCharsBackward<decodePrevious>(codes, maxCount, decodedCount, data,
                                                             length, position, positions);
}

namespace {

// Factory for getGlobalObject: fills the given pointer with a new encoding and returns it.
P<CUTF16CharEncoding>& createUTF16CharEncoding(P<CUTF16CharEncoding>& object) {
    object = createObject<CUTF16CharEncoding>(__FILE__, __LINE__);
    return object;
}

} // namespace

// The address of the function-local key identifies this object to getGlobalObject, with
// createUTF16CharEncoding passed to build it.
const P<CUTF16CharEncoding>& getUTF16CharEncoding() {
    static const char key = 0;
    return getGlobalObject<CUTF16CharEncoding>(&key, &createUTF16CharEncoding);
}

} // namespace peru
