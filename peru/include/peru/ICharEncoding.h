#pragma once
// A character encoding: the only component that knows how the bytes of a
// string map to Unicode code points. Positions are byte offsets from the
// start of the data; -1 means there is none.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

// Identifiers: the four bytes in memory (little-endian) spell the letters.
enum : int32_t {
    ENCODING_CODE_PAGE = 0x47504443,  // 'CDPG'
    ENCODING_UTF8 = 0x38465455,       // 'UTF8'
    ENCODING_UTF16 = 0x36314655,      // 'UF16'
    ENCODING_UTF32 = 0x32334655,      // 'UF32'
    ENCODING_LATIN1 = 0x3154414C,     // 'LAT1'
};

class ICharEncoding : public virtual IBase {
public:
    using Byte = unsigned char;

    virtual int32_t getId() const = 0;
    virtual const char* getName() const = 0;
    virtual int getMaxCharSize() const = 0;
    // Writes c at position; returns the position after it, or position
    // unchanged when c does not fit or cannot be encoded.
    virtual int encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const = 0;
    // Bytes c takes when encoded; 0 when the encoding cannot represent it.
    virtual int getEncodedSize(uint32_t c) const = 0;
    virtual int getCharSize(const Byte* data, int length, int position) const = 0;
    virtual int countChars(const Byte* data, int length, int position) const = 0;
    virtual int getTerminatedSize(const void* text) const = 0;
    virtual int getCharOffset(const Byte* data, int length, int count) const = 0;
    virtual int findValidChar(const Byte* data, int length, int position) const = 0;
    virtual int decodeCharStrict(uint32_t& c, const Byte* data, int length, int position) const = 0;
    virtual int decodeChar(uint32_t& c, const Byte* data, int length, int position) const = 0;
    virtual bool canDecodeBackward() const = 0;
    virtual int findPreviousChar(const Byte* data, int length, int position) const = 0;
    virtual int decodePreviousCharStrict(uint32_t& c, const Byte* data, int length, int position) const = 0;
    virtual int decodePreviousChar(uint32_t& c, const Byte* data, int length, int position) const = 0;
    virtual int decodeChars(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data,
                            int length, int position, int* positions) const = 0;
    virtual int decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount,
                                    const Byte* data, int length, int position,
                                    int* positions) const = 0;
};

} // namespace peru
