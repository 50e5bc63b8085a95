#pragma once
// The code-page encoding, "CodePage" ('CDPG'): the encoding of 8-bit literals
//. On this platform the ANSI code page is UTF-8, so it decodes
// well-formed UTF-8 sequences (no over-long forms, no surrogates, nothing above
// 0x10FFFF) without consulting the process locale, and a byte that starts no
// well-formed sequence decodes alone as its Windows-1252 character (the five
// bytes Windows-1252 leaves undefined give U+0081, U+008D, U+008F, U+0090 and
// U+009D). Every byte position therefore starts a character. Encoding writes
// the UTF-8 form of every Unicode scalar value; surrogate code points and
// values above 0x10FFFF cannot be encoded. It cannot decode backwards: the
// four backward operations throw CMethodNotImplementedError.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/ICharEncoding.h"
#include "peru/P.h"

namespace peru {

class CCPCharEncoding : public CObject, public virtual ICharEncoding {
public:
    int32_t getId() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    int encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const override;
    int getEncodedSize(uint32_t c) const override;
    int getCharSize(const Byte* data, int length, int position) const override;
    int countChars(const Byte* data, int length, int position) const override;
    int getTerminatedSize(const void* text) const override;
    int getCharOffset(const Byte* data, int length, int count) const override;
    int findValidChar(const Byte* data, int length, int position) const override;
    int decodeCharStrict(uint32_t& c, const Byte* data, int length, int position) const override;
    int decodeChar(uint32_t& c, const Byte* data, int length, int position) const override;
    bool canDecodeBackward() const override;
    int findPreviousChar(const Byte* data, int length, int position) const override;
    int decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                 int position) const override;
    int decodePreviousChar(uint32_t& c, const Byte* data, int length, int position) const override;
    int decodeChars(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data, int length,
                    int position, int* positions) const override;
    int decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data,
                            int length, int position, int* positions) const override;
};

// The process-wide instance, created by the global object factory on the
// first call.
const P<CCPCharEncoding>& getCPCharEncoding();

} // namespace peru
