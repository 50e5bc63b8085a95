// UTF-8 and UTF-16 conversions of single code points and whole texts.

#include "peru/utfConversion.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "peru/charEncodingShared.h"

namespace peru {

namespace {

bool isSurrogate(int cp) { return cp >= 0xD800 && cp <= 0xDFFF; }
bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The sequence that starts exactly at offset, as RFC 3629 defines it: the
// second byte's range depends on the lead byte (this excludes overlong forms,
// surrogates and code points above U+10FFFF). Returns its length, or 0.
int wellFormedSequence(int& cp, const uint8_t* bytes, int available) {
    const unsigned lead = bytes[0];
    if (lead < 0x80) {
        cp = static_cast<int>(lead);
        return 1;
    }
    int following;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    unsigned value;
    // C0, C1 and F5 to FF are not valid lead bytes, and neither are bytes 80 to BF, so all of them
    // fall to the last branch and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // available counts the lead byte as well, so a sequence needs following + 1 bytes; a sequence
    // cut off by the end of the data gives 0.
    if (available <= following) return 0;
    for (int i = 1; i <= following; ++i) {
        const unsigned next = bytes[i];
        if (next < low || next > high) return 0;
        // low and high narrow only the first continuation byte, so they are reset to 80 to BF for
        // the bytes after it.
        low = 0x80;
        high = 0xBF;
        // For E2 82 AC the value starts at 2, then becomes (2 << 6) | 0x02 = 0x82, then (0x82 <<
        // 6) | 0x2C = 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    cp = static_cast<int>(value);
    return following + 1;
}

// offset is in bytes and need not be aligned for char16_t, so the unit is copied out bytewise and
// read in host byte order.
unsigned readUnit(const void* data, int offset) {
    char16_t unit;
    std::memcpy(&unit, static_cast<const char*>(data) + offset, sizeof unit);
    return unit;
}

void writeUnit(void* buffer, int offset, unsigned unit) {
    const char16_t value = static_cast<char16_t>(unit);
    std::memcpy(static_cast<char*>(buffer) + offset, &value, sizeof value);
}

// A size at or above INT_MAX throws std::bad_alloc, so the int results and the allocation sizes
// built from them cannot wrap.
int checkedSize(int64_t size) {
    if (size >= std::numeric_limits<int>::max()) throw std::bad_alloc();
    return static_cast<int>(size);
}

int terminatedUnits(const char16_t* text) {
    int units = 0;
    while (text[units] != 0) ++units;
    return units;
}

} // namespace

// Bytes that do not start a well-formed sequence are skipped one at a time, so the converters
// below silently drop malformed input. cp is written only when a sequence is found; -1 means no
// sequence remains.
int utf8Decode(int& cp, const char* data, int length, int offset) {
    if (!data || offset < 0) return -1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    for (; offset < length; ++offset) {
        const int size = wellFormedSequence(cp, bytes + offset, length - offset);
        if (size > 0) return offset + size;
    }
    return -1;
}

// A null buffer or a negative cp leaves offset unchanged. Any other result comes from
// charEncoding::encodeUTF8.
int utf8Encode(int cp, char* buffer, int capacity, int offset) {
    if (!buffer || cp < 0) return offset;
    const auto c = static_cast<uint32_t>(cp);
    return charEncoding::encodeUTF8(c, charEncoding::utf8EncodedSize(c),
                                    reinterpret_cast<charEncoding::Byte*>(buffer), capacity,
                                    offset);
}

int utf8Length(int cp) {
    if (cp < 0) return 0;
    return charEncoding::utf8EncodedSize(static_cast<uint32_t>(cp));
}

// Offsets and lengths are in bytes. A lone low surrogate, or a high one without a following low,
// is skipped two bytes at a time, and an odd last byte is ignored. For example, D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
int utf16Decode(int& cp, const void* data, int byteLength, int offset) {
    if (!data || offset < 0) return -1;
    for (; byteLength - offset >= 2; offset += 2) {
        const unsigned unit = readUnit(data, offset);
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            cp = static_cast<int>(unit);
            return offset + 2;
        }
        if (isHighSurrogate(unit) && byteLength - offset >= 4) {
            const unsigned low = readUnit(data, offset + 2);
            if (isLowSurrogate(low)) {
                cp = static_cast<int>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return offset + 4;
            }
        }
    }
    return -1;
}

int utf16Encode(int cp, void* buffer, int byteCapacity, int offset) {
    const int size = utf16Length(cp);
    // Invalid code points have size 0, so they write nothing. A pair is written only when all of
    // its bytes fit before byteCapacity.
    if (!buffer || size == 0 || offset < 0 || byteCapacity - offset < size) return offset;
    if (size == 2) {
        writeUnit(buffer, offset, static_cast<unsigned>(cp));
    } else {
        // For 0x1F600 the value is 0xF600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF =
        // 0x200 gives DE00.
        const unsigned value = static_cast<unsigned>(cp) - 0x10000;
        writeUnit(buffer, offset, 0xD800 + (value >> 10));
        writeUnit(buffer, offset + 2, 0xDC00 + (value & 0x3FF));
    }
    return offset + size;
}

// The length is counted in bytes, not in units.
int utf16Length(int cp) {
    if (cp < 0 || isSurrogate(cp) || cp > 0x10FFFF) return 0;
    return cp > 0xFFFF ? 4 : 2;
}

// A byteLength of -1 means the text ends at its first zero unit; a null text, or a length below
// -1, gives an empty result. The first pass sums the exact UTF-8 size and the second pass encodes.
// Both passes skip the same invalid units, so the counts agree. The caller frees the result with
// delete[].
char* utf16ToUtf8(const char16_t* text, int byteLength, int* outLength) {
    if (!text || byteLength < -1) byteLength = 0;
    if (byteLength == -1) byteLength = checkedSize(int64_t{terminatedUnits(text)} * 2);
    int64_t size = 0;
    int cp = 0;
    for (int offset = utf16Decode(cp, text, byteLength, 0); offset != -1;
         offset = utf16Decode(cp, text, byteLength, offset)) {
        size += utf8Length(cp);
    }
    const int resultLength = checkedSize(size);
    // The extra byte holds the terminator; the capacity given to utf8Encode leaves it out.
    char* result = new char[resultLength + 1];
    int written = 0;
    for (int offset = utf16Decode(cp, text, byteLength, 0); offset != -1;
         offset = utf16Decode(cp, text, byteLength, offset)) {
        written = utf8Encode(cp, result, resultLength, written);
    }
    result[written] = 0;
    if (outLength) *outLength = written;
    return result;
}

char16_t* utf8ToUtf16(const char* text, int length, int* outByteLength) {
    if (!text || length < -1) length = 0;
    if (length == -1) length = checkedSize(static_cast<int64_t>(std::strlen(text)));
    int64_t size = 0;
    int cp = 0;
    for (int offset = utf8Decode(cp, text, length, 0); offset != -1;
         offset = utf8Decode(cp, text, length, offset)) {
        size += utf16Length(cp);
    }
    // The two extra bytes reserve the terminating unit, and the capacity resultBytes - 2 keeps
    // that unit free.
    const int resultBytes = checkedSize(size + 2);
    char16_t* result = new char16_t[resultBytes / 2];
    int written = 0;
    for (int offset = utf8Decode(cp, text, length, 0); offset != -1;
         offset = utf8Decode(cp, text, length, offset)) {
        written = utf16Encode(cp, result, resultBytes - 2, written);
    }
    // written counts bytes, so the terminator goes at unit written / 2.
    result[written / 2] = 0;
    if (outByteLength) *outByteLength = written;
    return result;
}

std::string wstringToUtf8(std::u16string text) {
    int length = 0;
    // Because the length is -1, a zero unit inside text ends the conversion there.
    char* converted = utf16ToUtf8(text.c_str(), -1, &length);
    std::string result(converted, static_cast<size_t>(length));
    delete[] converted;
    return result;
}

std::u16string utf8ToWstring(std::string text) {
    int byteLength = 0;
    char16_t* converted = utf8ToUtf16(text.c_str(), -1, &byteLength);
    // The byte count is halved to get the number of units.
    std::u16string result(converted, static_cast<size_t>(byteLength / 2));
    delete[] converted;
    return result;
}

} // namespace peru
