#pragma once
// 8-bit text to UTF-16 in the code pages the builder understands.

#include <cstddef>
#include <cstdint>
#include <string>

// Whether the code page is one of 0 (system), 1252 and 65001.
bool isKnownCodePage(int32_t codePage);
// Decodes text in codePage. Code page 0 never fails: UTF-8, where a byte that
// starts no well-formed sequence is its Windows-1252 character. 65001 fails
// on text that is not well-formed UTF-8; 1252 never fails. Returns false
// (and leaves out empty) for a failure or a code page not understood.
bool decodeCodePage(int32_t codePage, const char* text, size_t length, std::u16string& out);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string encodeUtf8(const char16_t* text, size_t length);
// The Windows-1252 character of a byte.
char16_t windows1252Character(unsigned char byte);
