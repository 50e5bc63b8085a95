#pragma once
// Conversions between UTF-8 and UTF-16 (char16_t, the framework's wide text)
// buffers and standard strings, one code point at a time or whole texts.
// Decoders skip what is not well-formed instead of failing.

#include <string>

namespace peru {

// Decodes the UTF-8 sequence at offset into cp; returns the offset after it,
// or -1 when the data is used up. Bytes that start no well-formed sequence
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF) are
// skipped one by one.
int utf8Decode(int& cp, const char* data, int length, int offset);
// Writes cp (at most U+10FFFF) in 1 to 4 bytes when they fit before
// capacity; returns the new offset, unchanged when nothing was written.
int utf8Encode(int cp, char* buffer, int capacity, int offset);
// The bytes of cp in UTF-8: 1 to 4, 0 above U+10FFFF.
int utf8Length(int cp);

// Decodes the unit or surrogate pair (little-endian) at the byte offset;
// returns the byte offset after it, or -1 when the data is used up. A lone
// low surrogate, or a high one not followed by a low one, is skipped.
int utf16Decode(int& cp, const void* data, int byteLength, int offset);
// Writes one unit, or a surrogate pair above 0xFFFF, when it fits; surrogate
// code points and those above U+10FFFF are not written. Returns the new byte
// offset.
int utf16Encode(int cp, void* buffer, int byteCapacity, int offset);
// The bytes of cp in UTF-16: 2, 4 above 0xFFFF, 0 for surrogates and above
// U+10FFFF.
int utf16Length(int cp);

// Whole texts; a length of -1 means zero-terminated. The result is a new
// zero-terminated array (free with delete[]) and its length in bytes is
// stored in the out argument when given. A null text converts as empty.
char* utf16ToUtf8(const char16_t* text, int byteLength, int* outLength);
char16_t* utf8ToUtf16(const char* text, int length, int* outByteLength);

// The same on standard strings; the conversion ends at the first zero
// character.
std::string wstringToUtf8(std::u16string text);
std::u16string utf8ToWstring(std::string text);

} // namespace peru
