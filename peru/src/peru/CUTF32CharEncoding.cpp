// The UTF-32 encoding: every 4 bytes are one little-endian 32-bit
// character; values are not checked.

#include "peru/CUTF32CharEncoding.h"

#include "peru/charEncodingShared.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

using charEncoding::Byte;

// Reads the 4-byte unit at the position, or returns -1 when the position is negative or fewer than
// 4 bytes remain, so a trailing partial unit is never read; e.g. length 10, position 8 leaves 2
// bytes and gives -1.
inline int decodeAt(uint32_t& c, const Byte* data, int length, int position) {
    if (position < 0 || length - position < 4) return -1;
    c = charEncoding::readUnit32(data + position);
    return position + 4;
}

// Backward operations read only units that lie within the data.
inline int decodePrevious(uint32_t& c, const Byte* data, int length, int position) {
    // A position past the data is clamped to its end, and the unit that ends there is read; e.g.
    // length 12, position 20 reads bytes 8 to 11 and returns 8.
    if (position > length) position = length;
    if (position < 4) return -1;
    c = charEncoding::readUnit32(data + position - 4);
    return position - 4;
}

} // namespace

int32_t CUTF32CharEncoding::getId() const { return ENCODING_UTF32; }

const char* CUTF32CharEncoding::getName() const { return "UTF-32"; }

int CUTF32CharEncoding::getMaxCharSize() const { return 4; }

int CUTF32CharEncoding::encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const {
    // When the unit does not fit, the position comes back unchanged, so a failed write shows as no
    // advance.
    if (position < 0 || bufferLength - position < 4) return position;
    charEncoding::writeUnit32(buffer + position, c);
    return position + 4;
}

int CUTF32CharEncoding::getEncodedSize(uint32_t /*c*/) const { return 4; }

int CUTF32CharEncoding::getCharSize(const Byte* /*data*/, int length, int position) const {
    // Any position holding a whole unit has size 4; the bytes themselves are not looked at.
    return position >= 0 && length - position >= 4 ? 4 : -1;
}

int CUTF32CharEncoding::countChars(const Byte* /*data*/, int length, int position) const {
    if (position < 0 || position >= length) return 0;
    // Only whole units count and 1 to 3 trailing bytes are dropped; e.g. length 10 from position 0
    // gives 2.
    return (length - position) / 4;
}

int CUTF32CharEncoding::getTerminatedSize(const void* text) const {
    return charEncoding::terminatedSize(text, 4);
}

int CUTF32CharEncoding::getCharOffset(const Byte* /*data*/, int length, int count) const {
    if (count <= 0) return 0;
    // The offset of the count-th character is 4 times count, computed in 64 bits so a large count
    // cannot overflow int; count 3 with length 10 gives 12, past the data, so -1, while an offset
    // equal to length is accepted.
    int64_t offset = int64_t{4} * count;
    return offset > length ? -1 : static_cast<int>(offset);
}

int CUTF32CharEncoding::findValidChar(const Byte* /*data*/, int length, int position) const {
    // Every position with a whole unit after it is already a character start, so nothing is
    // searched.
    return position >= 0 && length - position >= 4 ? position : -1;
}

// Strict and lenient decoding share one helper because no unit value is rejected.
int CUTF32CharEncoding::decodeCharStrict(uint32_t& c, const Byte* data, int length,
                                         int position) const {
    return decodeAt(c, data, length, position);
}

int CUTF32CharEncoding::decodeChar(uint32_t& c, const Byte* data, int length, int position) const {
    return decodeAt(c, data, length, position);
}

bool CUTF32CharEncoding::canDecodeBackward() const { return true; }

// Steps back one unit from the clamped position, as decodePrevious does, without reading bytes.
int CUTF32CharEncoding::findPreviousChar(const Byte* /*data*/, int length, int position) const {
    if (position > length) position = length;
    return position >= 4 ? position - 4 : -1;
}

int CUTF32CharEncoding::decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                                 int position) const {
    return decodePrevious(c, data, length, position);
}

int CUTF32CharEncoding::decodePreviousChar(uint32_t& c, const Byte* data, int length,
                                           int position) const {
    return decodePrevious(c, data, length, position);
}

int CUTF32CharEncoding::decodeChars(uint32_t* codes, int maxCount, int& decodedCount,
                                    const Byte* data, int length, int position,
                                    int* positions) const {
    // The shared bulk loop is instantiated with the local single-step helper as its template
    // argument.
    return charEncoding::decodeChars<decodeAt>(codes, maxCount, decodedCount, data, length,
                                               position, positions);
}

int CUTF32CharEncoding::decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                                            const Byte* data, int length, int position,
                                            int* positions) const {
    return charEncoding::decodeCharsBackward<decodePrevious>(codes, maxCount, decodedCount, data,
                                                             length, position, positions);
}

namespace {

// Fills the slot it is handed with a new instance and returns that slot, as the global-object
// lookup requires.
P<CUTF32CharEncoding>& createUTF32CharEncoding(P<CUTF32CharEncoding>& object) {
    object = createObject<CUTF32CharEncoding>(__FILE__, __LINE__);
    return object;
}

} // namespace

const P<CUTF32CharEncoding>& getUTF32CharEncoding() {
    // Only the address of this static identifies the encoding's global object, not its value.
    static const char key = 0;
    return getGlobalObject<CUTF32CharEncoding>(&key, &createUTF32CharEncoding);
}

} // namespace peru
