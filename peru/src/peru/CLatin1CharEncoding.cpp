// The Latin-1 encoding: every byte is one character whose code
// point is the byte value.

#include "peru/CLatin1CharEncoding.h"

#include "peru/charEncodingShared.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

using charEncoding::Byte;

// Returns the position after the byte, or -1 when the position lies outside 0 to length-1. Every
// byte value decodes, so the strict and lenient decoders share this function.
inline int decodeAt(uint32_t& c, const Byte* data, int length, int position) {
    if (position < 0 || position >= length) return -1;
    c = data[position];
    return position + 1;
}

// Backward operations read only bytes that lie within the data.
inline int decodePrevious(uint32_t& c, const Byte* data, int length, int position) {
    // A position past the end is clamped to length, so decoding backward from beyond the data
    // reads the last byte. Position 0 or less yields -1.
    if (position > length) position = length;
    if (position <= 0) return -1;
    c = data[position - 1];
    return position - 1;
}

} // namespace

int32_t CLatin1CharEncoding::getId() const { return ENCODING_LATIN1; }

const char* CLatin1CharEncoding::getName() const { return "Latin-1"; }

int CLatin1CharEncoding::getMaxCharSize() const { return 1; }

int CLatin1CharEncoding::encodeChar(uint32_t c, Byte* buffer, int bufferLength,
                                    int position) const {
    // When no byte of room is left at position, nothing is written and the position comes back
    // unchanged.
    if (position < 0 || bufferLength - position < 1) return position;
    // Code points above 255 have no Latin-1 byte and are written as '?'.
    buffer[position] = c < 256 ? static_cast<Byte>(c) : Byte('?');
    return position + 1;
}

// Every character takes one byte, including those replaced by '?'.
int CLatin1CharEncoding::getEncodedSize(uint32_t /*c*/) const { return 1; }

int CLatin1CharEncoding::getCharSize(const Byte* /*data*/, int length, int position) const {
    return position >= 0 && position < length ? 1 : -1;
}

// Every remaining byte is one character: length 10 from position 4 counts 6.
int CLatin1CharEncoding::countChars(const Byte* /*data*/, int length, int position) const {
    if (position < 0 || position >= length) return 0;
    return length - position;
}

int CLatin1CharEncoding::getTerminatedSize(const void* text) const {
    return charEncoding::terminatedSize(text, 1);
}

// The byte offset of the count-th character equals count. A count above length gives -1, and a
// count of 0 or less gives 0.
int CLatin1CharEncoding::getCharOffset(const Byte* /*data*/, int length, int count) const {
    if (count <= 0) return 0;
    return count > length ? -1 : count;
}

// Any byte within the data is a valid character start.
int CLatin1CharEncoding::findValidChar(const Byte* /*data*/, int length, int position) const {
    return position >= 0 && position < length ? position : -1;
}

int CLatin1CharEncoding::decodeCharStrict(uint32_t& c, const Byte* data, int length,
                                          int position) const {
    return decodeAt(c, data, length, position);
}

int CLatin1CharEncoding::decodeChar(uint32_t& c, const Byte* data, int length,
                                    int position) const {
    return decodeAt(c, data, length, position);
}

bool CLatin1CharEncoding::canDecodeBackward() const { return true; }

// Clamps like decodePrevious; from position 0 or below there is no previous character.
int CLatin1CharEncoding::findPreviousChar(const Byte* /*data*/, int length, int position) const {
    if (position > length) position = length;
    return position > 0 ? position - 1 : -1;
}

int CLatin1CharEncoding::decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                                  int position) const {
    return decodePrevious(c, data, length, position);
}

int CLatin1CharEncoding::decodePreviousChar(uint32_t& c, const Byte* data, int length,
                                            int position) const {
    return decodePrevious(c, data, length, position);
}

int CLatin1CharEncoding::decodeChars(uint32_t* codes, int maxCount, int& decodedCount,
                                     const Byte* data, int length, int position,
                                     int* positions) const {
    // The shared loop calls decodeAt for each character, so batch decoding keeps the same bounds
    // rules; decodeCharsBackward does the same with decodePrevious.
    return charEncoding::decodeChars<decodeAt>(codes, maxCount, decodedCount, data, length,
                                               position, positions);
}

int CLatin1CharEncoding::decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                                             const Byte* data, int length, int position,
                                             int* positions) const {
    return charEncoding::decodeCharsBackward<decodePrevious>(codes, maxCount, decodedCount, data,
                                                             length, position, positions);
}

namespace {

// Factory that getGlobalObject calls to fill the shared slot.
P<CLatin1CharEncoding>& createLatin1CharEncoding(P<CLatin1CharEncoding>& object) {
    object = createObject<CLatin1CharEncoding>(__FILE__, __LINE__);
    return object;
}

} // namespace

const P<CLatin1CharEncoding>& getLatin1CharEncoding() {
    // Only the address of key matters; it identifies this encoding's global object.
    static const char key = 0;
    return getGlobalObject<CLatin1CharEncoding>(&key, &createLatin1CharEncoding);
}

} // namespace peru
