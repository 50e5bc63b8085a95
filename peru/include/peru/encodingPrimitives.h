#pragma once
// Single-character helpers beside the encoding objects: the length of a UTF-8
// sequence from its lead byte, the UTF-16 unit of one code-page byte, and the
// mapping of a byte offset in the UTF-8 form of a wide text back to a unit
// index of the wide text (for matchers that report UTF-8 offsets).

#include <cstdint>

namespace peru {

// 1 below 0x80, 2 for C0-DF, 3 for E0-EF, 4 for F0-F7; -1 for a continuation
// byte (80-BF) and for F8-FF.
int utf8SequenceLength(unsigned char leadByte);

// The UTF-16 unit of one byte of the code page; 0 when it has none.
uint16_t cpByteToUTF16(unsigned char byte);

// The number of UTF-16 units of the shortest beginning of text (length units)
// whose UTF-8 form is exactly byteOffset bytes long; -1 when none is. Lone
// surrogates count 0 bytes, as the UTF-8 conversion drops them.
int32_t utf8OffsetToIndex(const char16_t* text, int32_t length, int32_t byteOffset);

} // namespace peru
