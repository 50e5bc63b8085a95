// Measuring and writing decoded characters in a target encoding.

#include "encodeText.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace peru {

EncodedTextSize measureEncodedText(CStringCursor& text, const ICharEncoding& target) {
    EncodedTextSize size;
    uint32_t c = 0;
    while (text.next(c)) {
        const int charSize = target.getEncodedSize(c);
        // A size of zero or less marks the character as unstorable, so it adds to neither bytes
        // nor count, matching what encodeText skips.
        if (charSize <= 0) {
            ++size.unstorable;
            continue;
        }
        size.bytes += charSize;
        ++size.count;
    }
    return size;
}

int encodeText(CStringCursor& text, const ICharEncoding& target, unsigned char* buffer,
               int bufferLength, int offset) {
    uint32_t c = 0;
    while (text.next(c)) {
        // The same test as in measureEncodedText, so the bytes written equal the bytes measured.
        if (target.getEncodedSize(c) <= 0) continue;
        offset = target.encodeChar(c, buffer, bufferLength, offset);
    }
    return offset;
}

unsigned char* allocateTerminatedText(int64_t byteLength, const ICharEncoding& encoding) {
    const int terminatorSize = encoding.getEncodedSize(0);
    const int64_t total = byteLength + terminatorSize;
    // A negative byteLength is refused here too, even though total was already computed from it.
    if (byteLength < 0 || total > INT32_MAX) throw std::bad_alloc();
    unsigned char* buffer = new unsigned char[std::size_t(total)];
    // The terminator goes at byteLength; for example, with 10 bytes and a 2-byte terminator the
    // buffer has 12 bytes and the terminator fills bytes 10 and 11.
    encoding.encodeChar(0, buffer, int(total), int(byteLength));
    return buffer;
}

} // namespace peru
