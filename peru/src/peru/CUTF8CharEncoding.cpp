// The UTF-8 encoding.

#include "peru/CUTF8CharEncoding.h"

#include "peru/charEncodingShared.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

using charEncoding::Byte;

// Decodes the character that starts exactly at the position by the lead-byte
// table, reading no byte at or after limit. Returns the position after
// it, or -1.
inline int decodeAt(uint32_t& c, const Byte* data, int limit, int position) {
    // Returns the position after the decoded character, or -1; nothing at or after limit is read.
    if (position < 0 || position >= limit) return -1;
    uint32_t lead = data[position];
    // Bytes below 0x80 are one-byte characters and need no continuation check.
    if (lead < 0x80) {
        c = lead;
        return position + 1;
    }
    int following;
    uint32_t value;
    // The lead byte gives the number of continuation bytes and its payload bits: 0xC1 to 0xDF take
    // 1, 0xE0 to 0xEF take 2, 0xF0 to 0xF7 take 3; 0xF8 and above fail.
    if (lead < 0xC1) {
        return -1;  // a continuation byte, or 0xC0
    } else if (lead < 0xE0) {
        following = 1;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        following = 2;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        following = 3;
        value = lead & 0x07;
    } else {
        return -1;
    }
    // The lead and its continuation bytes must all lie before limit; e.g. position 5, limit 7 and
    // 2 continuation bytes need byte 7, so -1.
    if (limit - position <= following) return -1;  // cut off by the limit
    // Each continuation byte must be 10xxxxxx and adds 6 bits; E2 82 AC gives 0x02, then 0x82,
    // then 0x20AC, and returns position + 3.
    for (int i = 1; i <= following; ++i) {
        uint32_t next = data[position + i];
        if ((next & 0xC0) != 0x80) return -1;
        value = (value << 6) | (next & 0x3F);
    }
    // Four-byte leads 0xF4 to 0xF7 can reach 0x1FFFFF, so values past 0x10FFFF are refused.
    if (value > 0x10FFFF) return -1;
    c = value;
    return position + following + 1;
}

// Lenient forward decode: bytes that do not start a valid character are skipped one by one until
// one decodes; the character after them goes in c and its end is returned, or -1 if none is left.
inline int decodeNext(uint32_t& c, const Byte* data, int length, int position) {
    if (position < 0) return -1;
    if (position < length && data[position] < 0x80) {  // the common case first
        c = data[position];
        return position + 1;
    }
    // A position at or past length skips the loop and gives -1.
    for (; position < length; ++position) {
        int next = decodeAt(c, data, length, position);
        if (next != -1) return next;
    }
    return -1;
}

// Returns the first position at or after the given one where a whole character decodes, or -1.
inline int findValid(const Byte* data, int length, int position) {
    if (position < 0) return -1;
    uint32_t c = 0;
    for (; position < length; ++position) {
        if (decodeAt(c, data, length, position) != -1) return position;
    }
    return -1;
}

// Size is the byte span decodeAt consumed, so an invalid or cut-off start gives -1 instead of a
// guessed size.
inline int charSize(const Byte* data, int length, int position) {
    uint32_t c = 0;
    int next = decodeAt(c, data, length, position);
    return next == -1 ? -1 : next - position;
}

// Backward operations read only the bytes before the position, and never
// past the data.
inline int backwardLimit(int length, int position) { return position < length ? position : length; }

// Lenient backward decode: scans back from the clamped position, passing over continuation bytes
// and leads that do not decode before it.
inline int decodePrevious(uint32_t& c, const Byte* data, int length, int position) {
    int limit = backwardLimit(length, position);
    for (int i = limit - 1; i >= 0; --i) {
        uint32_t byte = data[i];
        if (byte < 0x80) {
            c = byte;
            return i;
        }
        // The character may end before limit; e.g. C3 A9 80 from position 3 skips 80 and A9 and
        // returns 0 with c set to 0xE9.
        if (byte >= 0xC0 && decodeAt(c, data, limit, i) != -1) return i;
    }
    return -1;
}

} // namespace

int32_t CUTF8CharEncoding::getId() const { return ENCODING_UTF8; }

const char* CUTF8CharEncoding::getName() const { return "UTF-8"; }

int CUTF8CharEncoding::getMaxCharSize() const { return 4; }

int CUTF8CharEncoding::encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const {
    // Size is worked out first and handed to the shared writer together with the character.
    return charEncoding::encodeUTF8(c, charEncoding::utf8EncodedSize(c), buffer, bufferLength,
                                    position);
}

int CUTF8CharEncoding::getEncodedSize(uint32_t c) const { return charEncoding::utf8EncodedSize(c); }

int CUTF8CharEncoding::getCharSize(const Byte* data, int length, int position) const {
    return charSize(data, length, position);
}

int CUTF8CharEncoding::countChars(const Byte* data, int length, int position) const {
    // Counting uses the local size and resync helpers through the shared template.
    return charEncoding::countChars<charSize, findValid>(data, length, position);
}

int CUTF8CharEncoding::getTerminatedSize(const void* text) const {
    return charEncoding::terminatedSize(text, 1);
}

int CUTF8CharEncoding::getCharOffset(const Byte* data, int length, int count) const {
    // Walks forward one lenient decode per character, so invalid bytes are skipped and do not
    // count.
    return charEncoding::getCharOffset<decodeNext>(data, length, count);
}

int CUTF8CharEncoding::findValidChar(const Byte* data, int length, int position) const {
    return findValid(data, length, position);
}

int CUTF8CharEncoding::decodeCharStrict(uint32_t& c, const Byte* data, int length,
                                        int position) const {
    return decodeAt(c, data, length, position);
}

int CUTF8CharEncoding::decodeChar(uint32_t& c, const Byte* data, int length, int position) const {
    return decodeNext(c, data, length, position);
}

bool CUTF8CharEncoding::canDecodeBackward() const { return true; }

// Same backward scan as decodePrevious, returning only the start position; c is a scratch value.
int CUTF8CharEncoding::findPreviousChar(const Byte* data, int length, int position) const {
    int limit = backwardLimit(length, position);
    uint32_t c = 0;
    for (int i = limit - 1; i >= 0; --i) {
        uint32_t byte = data[i];
        if (byte < 0x80) return i;
        if (byte >= 0xC0 && decodeAt(c, data, limit, i) != -1) return i;
    }
    return -1;
}

// Strict backward decode: the nearest lead byte must decode into a character that ends exactly at
// the clamped position, otherwise -1 with no further scanning.
int CUTF8CharEncoding::decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                                int position) const {
    int limit = backwardLimit(length, position);
    for (int i = limit - 1; i >= 0; --i) {
        uint32_t byte = data[i];
        if (byte < 0x80) {
            c = byte;  // stray continuation bytes after it are ignored
            return i;
        }
        if (byte >= 0xC0) {
            uint32_t decoded = 0;
            // E.g. C3 A9 80 from position 3 gives -1 here, while the lenient form returns 0.
            if (decodeAt(decoded, data, limit, i) != limit) return -1;
            c = decoded;
            return i;
        }
    }
    return -1;
}

int CUTF8CharEncoding::decodePreviousChar(uint32_t& c, const Byte* data, int length,
                                          int position) const {
    return decodePrevious(c, data, length, position);
}

int CUTF8CharEncoding::decodeChars(uint32_t* codes, int maxCount, int& decodedCount,
                                   const Byte* data, int length, int position,
                                   int* positions) const {
    return charEncoding::decodeChars<decodeNext>(codes, maxCount, decodedCount, data, length,
                                                 position, positions);
}

int CUTF8CharEncoding::decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                                           const Byte* data, int length, int position,
                                           int* positions) const {
    return charEncoding::decodeCharsBackward<decodePrevious>(codes, maxCount, decodedCount, data,
                                                             length, position, positions);
}

namespace {

// Fills the slot it is handed with a new instance and returns that slot, as the global-object
// lookup requires.
P<CUTF8CharEncoding>& createUTF8CharEncoding(P<CUTF8CharEncoding>& object) {
    object = createObject<CUTF8CharEncoding>(__FILE__, __LINE__);
    return object;
}

} // namespace

const P<CUTF8CharEncoding>& getUTF8CharEncoding() {
    // Only the address of this static identifies the encoding's global object, not its value.
    static const char key = 0;
    return getGlobalObject<CUTF8CharEncoding>(&key, &createUTF8CharEncoding);
}

} // namespace peru
