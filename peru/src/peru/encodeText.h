#pragma once
// Writing decoded characters into a target encoding, for the string
// operations that build new bytes: one pass measures, a second one writes
// into a buffer of exactly the measured size.

#include <cstdint>

#include "peru/CStringCursor.h"
#include "peru/ICharEncoding.h"

namespace peru {

struct EncodedTextSize {
    int64_t bytes = 0;       // bytes of the characters the target can store
    int32_t count = 0;       // characters the target can store
    int32_t unstorable = 0;  // characters the target cannot store
};

// Reads text from where the cursor stands to its end.
EncodedTextSize measureEncodedText(CStringCursor& text, const ICharEncoding& target);

// Reads text from where the cursor stands to its end and writes every
// character the target can store at offset; returns the offset behind the
// last one. Characters the target cannot store are left out.
int encodeText(CStringCursor& text, const ICharEncoding& target, unsigned char* buffer,
               int bufferLength, int offset);

// A new buffer for byteLength bytes of text in encoding plus its terminator,
// which is already written. Throws std::bad_alloc when the size does not fit
// a string's int32 byte length.
unsigned char* allocateTerminatedText(int64_t byteLength, const ICharEncoding& encoding);

} // namespace peru
