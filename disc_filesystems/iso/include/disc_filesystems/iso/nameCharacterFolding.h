#pragma once
#include <cstdint>
#include <string>

// The character tables behind the disc name spaces: the Windows-1252 form of
// names (the 8-bit text the ISO 9660 converters work on), the folding of that
// code page onto d-characters, and the UCS-2 upper-case mapping that UDF name
// hashing uses.

// UTF-16 to Windows-1252; a character the code page lacks (or a surrogate
// pair) becomes one "_".
std::string wideToCodePage1252(const char16_t* text, int32_t length);
// UTF-8 to Windows-1252; a byte that starts no valid UTF-8 sequence is taken
// as its Windows-1252 character, as the engine's strings do.
std::string utf8ToCodePage1252(const char* text);
// UTF-8 to UTF-16 with the same reading of stray bytes.
std::u16string utf8ToWide(const char* text);
std::u16string codePage1252ToWide(const std::string& text);
std::string codePage1252ToUtf8(const std::string& text);

// A Windows-1252 byte as an ISO 9660 d-character: digits, capitals and "_"
// stay, small letters and accented Latin letters fold to their capital base
// letter, everything else becomes "_".
char foldToDCharacter(unsigned char character);

// Simple per-character upper case of a UCS-2 character (Latin, Greek and
// Cyrillic letters); any other character is returned unchanged.
char16_t toUpperUcs2(char16_t character);
