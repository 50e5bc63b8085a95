#pragma once
// Text helpers of the playlist readers and writers: conversion to and from
// UTF-16 standard strings, the numbers the formats store, and the cleaning of
// texts before they go into a file.

#include <cstdint>
#include <string>

#include "peru/IURI.h"
#include "peru/String.h"

namespace playlist {

// The null text converts as empty.
std::u16string wideOf(const peru::String& text);
peru::String stringOf(const std::u16string& text);
bool isNullOrEmpty(const peru::String& text);
// Without U+0020 at both ends (tabs stay).
std::u16string trimSpaces(const std::u16string& text);

// A decimal floating-point text that is a number as a whole; -1 otherwise
// (infinities and NaN included).
double parseNumber(const peru::String& text);
// A duration stored in milliseconds, in seconds: 0 or more is divided by
// 1000, a negative number stays as it is, a text that is no number gives -1.
double secondsOfMilliseconds(const peru::String& text);
// Seconds rounded to the nearest integer, within the range of int64_t.
int64_t roundedSeconds(double seconds);
// The seconds as milliseconds, rounded and printed with "%g".
peru::String millisecondsText(double seconds);

// Line-based files: line breaks and other control characters become spaces,
// so no text can start a line of its own. Null stays null.
peru::String lineSafeText(const peru::String& text);
// Cue sheets have no escape inside their quotes: as lineSafeText, and a
// double quote becomes an apostrophe.
peru::String cueSafeText(const peru::String& text);
// XML 1.0 cannot hold control characters other than tab, line feed and
// carriage return, nor U+FFFE and U+FFFF, even as references: spaces.
peru::String xmlSafeText(const peru::String& text);

// Decimal digits of the number.
std::u16string decimalText(int64_t value);
// The text's bytes in one of the encodings of peru/textFileTypes.h, without
// byte-order mark.
std::string encodeText(const std::u16string& text, int32_t encoding);

// The file name of the URI cut by the length of its extension.
peru::String fileNameWithoutExtension(const peru::IURI* uri);

} // namespace playlist
