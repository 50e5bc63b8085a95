#pragma once
// The bridge between strings and raw buffers: strings from raw text of each
// kind, and a string in a wanted encoding. The to...String forms also
// guarantee the terminator; both share the string when it already has the
// wanted form.

#include <cstdint>

#include "peru/String.h"

namespace peru {

// Copies of raw text; a null text gives the null form of the class.
String stringFromCP(const char* text, int byteLength = -1);
String stringFromLatin1(const char* text, int length = -1);
String stringFromUTF8(const char* text, int byteLength = -1);
String stringFromUTF16(const void* text, int byteLength = -1);
String stringFromUTF32(const uint32_t* text, int unitCount = -1);
String stringFromWChar(const char16_t* text, int length = -1);
String wcharStringFromUTF8(const char* text, int byteLength = -1);
String wcharStringFromUTF16(const void* text, int byteLength = -1);

// Zero-terminated in the wanted encoding.
String toCPString(const String& string);
String toLatin1String(const String& string);
String toUTF8String(const String& string);
String toUTF16String(const String& string);
String toWCharString(const String& string);

// In the wanted encoding; the terminator is not guaranteed.
String toCPEncoding(const String& string);
String toLatin1Encoding(const String& string);
String toUTF8Encoding(const String& string);
String toUTF16Encoding(const String& string);
String toWCharEncoding(const String& string);
String toUTF32Encoding(const String& string);

// Take over a buffer allocated with new[]; the string frees it.
String adoptCPString(char* text);
String adoptWCharString(char16_t* text);
String adoptUTF8String(char* text, int byteLength = -1);
// Wraps length units without copying; the caller keeps the text alive.
String wrapWCharString(const char16_t* text, int length);

} // namespace peru
