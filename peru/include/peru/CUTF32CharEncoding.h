/*
 * Declares the encoding through which string code measures, counts, validates and decodes UTF-32
 * bytes forwards, backwards or in blocks, all through the ICharEncoding interface.
 * getUTF32CharEncoding returns the process-wide instance, so callers share one object rather than
 * making their own.
 */
#pragma once
// The UTF-32 encoding, "UTF-32" ('UF32'): every 4 bytes are one little-endian
// 32-bit character, whose value is not checked.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/ICharEncoding.h"
#include "peru/P.h"

namespace peru {

class CUTF32CharEncoding : public CObject, public virtual ICharEncoding {
public:
    int32_t getId() const override;
    const char* getName() const override;
    int getMaxCharSize() const override;
    int encodeChar(uint32_t c, Byte* buffer, int bufferLength, int position) const override;
    int getEncodedSize(uint32_t c) const override;
    int getCharSize(const Byte* data, int length, int position) const override;
    int countChars(const Byte* data, int length, int position) const override;
    int getTerminatedSize(const void* text) const override;
    // Since every character takes 4 bytes, character count n starts at byte 4 × n; a count of 3,
    // for example, lands on byte 12.
    int getCharOffset(const Byte* data, int length, int count) const override;
    int findValidChar(const Byte* data, int length, int position) const override;
    int decodeCharStrict(uint32_t& c, const Byte* data, int length, int position) const override;
    int decodeChar(uint32_t& c, const Byte* data, int length, int position) const override;
    // Fixed-width units let a reader find the previous character by stepping back 4 bytes, with no
    // scan from the start.
    bool canDecodeBackward() const override;
    int findPreviousChar(const Byte* data, int length, int position) const override;
    int decodePreviousCharStrict(uint32_t& c, const Byte* data, int length,
                                 int position) const override;
    int decodePreviousChar(uint32_t& c, const Byte* data, int length, int position) const override;
    // Decodes up to maxCount characters into codes, with positions receiving their byte offsets.
    int decodeChars(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data, int length,
                    int position, int* positions) const override;
    int decodeCharsBackward(uint32_t* codes, int maxCount, int& decodedCount, const Byte* data,
                            int length, int position, int* positions) const override;
};

// The process-wide instance, created by the global object factory on the
// first call.
const P<CUTF32CharEncoding>& getUTF32CharEncoding();

} // namespace peru
