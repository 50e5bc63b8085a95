// The code-page encoding as realised on Linux. The ANSI code page is UTF-8 here, so instead of
// converting each byte alone through MultiByteToWideChar and encoding with
// wctomb in the current locale, it decodes well-formed UTF-8 sequences itself
// and encodes with its own UTF-8 encoder; nothing depends on the process
// locale. A byte that starts no well-formed sequence decodes alone as its
// Windows-1252 character, so every byte position starts a character.

#include "peru/CCPCharEncoding.h"

#include "peru/CMethodNotImplementedError.h"
#include "peru/String.h"
#include "peru/charEncodingShared.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

using charEncoding::Byte;

// Windows-1252 for the bytes 0x80-0x9F; the five bytes it leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control of the same value.
// Every other byte is its own code point.
constexpr uint16_t WINDOWS_1252_80_9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline uint32_t windows1252(uint32_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? WINDOWS_1252_80_9F[byte - 0x80] : byte;
}

// The well-formed UTF-8 sequence at the position (Unicode's table of
// well-formed byte sequences: no over-long forms, no surrogates, nothing
// above 0x10FFFF), or -1.
inline int decodeWellFormedAt(uint32_t& c, const Byte* data, int length, int position) {
    uint32_t lead = data[position];
    if (lead < 0x80) {
        c = lead;
        return position + 1;
    }
    int following;
    uint32_t value;
    uint32_t secondMin = 0x80;
    uint32_t secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) secondMin = 0xA0;       // over-long
        else if (lead == 0xED) secondMax = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        value = lead & 0x07;
        if (lead == 0xF0) secondMin = 0x90;       // over-long
        else if (lead == 0xF4) secondMax = 0x8F;  // above 0x10FFFF
    } else {
        return -1;
    }
    if (length - position <= following) return -1;
    uint32_t second = data[position + 1];
    if (second < secondMin || second > secondMax) return -1;
    value = (value << 6) | (second & 0x3F);
    for (int i = 2; i <= following; ++i) {
        uint32_t next = data[position + i];
        if ((next & 0xC0) != 0x80) return -1;
        value = (value << 6) | (next & 0x3F);
    }
    c = value;
    return position + following + 1;
}

// The character at the position, which always exists inside the data.
inline int decodeAt(uint32_t& c, const Byte* data, int length, int position) {
    if (position < 0 || position >= length) return -1;
    int next = decodeWellFormedAt(c, data, length, position);
    if (next != -1) return next;
    c = windows1252(data[position]);
    return position + 1;
}

inline int charSize(const Byte* data, int length, int position) {
    uint32_t c = 0;
    int next = decodeAt(c, data, length, position);
    return next == -1 ? -1 : next - position;
}

inline int findValid(const Byte* /*data*/, int length, int position) {
    return position >= 0 && position < length ? position : -1;
}

// The code points that have a UTF-8 form: the Unicode scalar values.
inline int encodedSize(uint32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return 0;
    return charEncoding::utf8EncodedSize(c);
}

} // namespace

int32_t CCPCharEncoding::getId() const { return ENCODING_CODE_PAGE; }

const char* CCPCharEncoding::getName() const { return "CodePage"; }

int CCPCharEncoding::getMaxCharSize() const { return 4; }

int CCPCharEncoding::encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const {
    return charEncoding::encodeUTF8(c, encodedSize(c), buffer, bufferLength, position);
}

int CCPCharEncoding::getEncodedSize(uint32_t c) const { return encodedSize(c); }

int CCPCharEncoding::getCharSize(const Byte* data, int length, int position) const {
    return charSize(data, length, position);
}

int CCPCharEncoding::countChars(const Byte* data, int length, int position) const {
    return charEncoding::countChars<charSize, findValid>(data, length, position);
}

int CCPCharEncoding::getTerminatedSize(const void* text) const {
    return charEncoding::terminatedSize(text, 1);
}

int CCPCharEncoding::getCharOffset(const Byte* data, int length, int count) const {
    return charEncoding::getCharOffset<decodeAt>(data, length, count);
}

int CCPCharEncoding::findValidChar(const Byte* data, int length, int position) const {
    return findValid(data, length, position);
}

int CCPCharEncoding::decodeCharStrict(uint32_t& c, const Byte* data, int length,
                                      int position) const {
    return decodeAt(c, data, length, position);
}

int CCPCharEncoding::decodeChar(uint32_t& c, const Byte* data, int length, int position) const {
    return decodeAt(c, data, length, position);
}

bool CCPCharEncoding::canDecodeBackward() const { return false; }

int CCPCharEncoding::findPreviousChar(const Byte* /*data*/, int /*length*/,
                                      int /*position*/) const {
    throw CMethodNotImplementedError(String(), this);
}

int CCPCharEncoding::decodePreviousCharStrict(uint32_t& /*c*/, const Byte* /*data*/,
                                              int /*length*/, int /*position*/) const {
    throw CMethodNotImplementedError(String(), this);
}

int CCPCharEncoding::decodePreviousChar(uint32_t& /*c*/, const Byte* /*data*/, int /*length*/,
                                        int /*position*/) const {
    throw CMethodNotImplementedError(String(), this);
}

int CCPCharEncoding::decodeChars(uint32_t* codes, int maxCount, int& decodedCount,
                                 const Byte* data, int length, int position,
                                 int* positions) const {
    return charEncoding::decodeChars<decodeAt>(codes, maxCount, decodedCount, data, length,
                                               position, positions);
}

int CCPCharEncoding::decodeCharsBackward(uint32_t* /*codes*/, int /*maxCount*/,
                                         int& /*decodedCount*/, const Byte* /*data*/,
                                         int /*length*/, int /*position*/,
                                         int* /*positions*/) const {
    throw CMethodNotImplementedError(String(), this);
}

namespace {

P<CCPCharEncoding>& createCPCharEncoding(P<CCPCharEncoding>& object) {
    object = createObject<CCPCharEncoding>(__FILE__, __LINE__);
    return object;
}

} // namespace

const P<CCPCharEncoding>& getCPCharEncoding() {
    static const char key = 0;
    return getGlobalObject<CCPCharEncoding>(&key, &createCPCharEncoding);
}

} // namespace peru
