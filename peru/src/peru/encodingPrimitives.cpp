/*
 * Small encoding helpers. One gives the length of a UTF-8 sequence from its lead byte, one gives
 * the UTF-16 unit for a single code-page byte, and one turns a UTF-8 byte offset into a UTF-16
 * index without encoding the text.
 */
#include "peru/encodingPrimitives.h"

#include "peru/CCPCharEncoding.h"

namespace peru {

int utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    // Continuation bytes 0x80 to 0xBF cannot start a sequence, and neither can bytes from 0xF8 up.
    if (leadByte < 0xC0) return -1;
    if (leadByte < 0xE0) return 2;
    if (leadByte < 0xF0) return 3;
    if (leadByte < 0xF8) return 4;
    return -1;
}

uint16_t cpByteToUTF16(unsigned char byte) {
    uint32_t codePoint = 0;
    // A failed decode and a code point above 0xFFFF both give 0.
    if (getCPCharEncoding()->decodeCharStrict(codePoint, &byte, 1, 0) == -1) return 0;
    return codePoint <= 0xFFFF ? static_cast<uint16_t>(codePoint) : 0;
}

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

int32_t utf8OffsetToIndex(const char16_t* text, int32_t length, int32_t byteOffset) {
    // Offset 0 gives index 0 even for null text.
    if (byteOffset == 0) return 0;
    if (!text || byteOffset < 0) return -1;
    int64_t bytes = 0;
    int32_t index = 0;
    while (index < length) {
        const char16_t unit = text[index];
        if (isHighSurrogate(unit) && index + 1 < length && isLowSurrogate(text[index + 1])) {
            bytes += 4;
            index += 2;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            ++index;
        } else {
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            ++index;
        }
        // For example, in "aé€" the running byte counts are 1, 3 and 6. Offset 3 gives index 2,
        // while offset 2 gives -1 because it falls inside "é".
        if (bytes == byteOffset) return index;
        if (bytes > byteOffset) return -1;
    }
    // An offset beyond the text's UTF-8 length gives -1.
    return -1;
}

} // namespace peru
