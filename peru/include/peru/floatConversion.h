#pragma once
// Doubles from framework strings and back, in the runtime library's current
// locale (its signs and decimal point). The whole text must be a number; a
// leading blank is never skipped. Failures throw CParseError
// "Error parsing floating point value.".

#include "peru/String.h"

namespace peru {

double parseDouble(const String& text);
double parseDoubleDefault(const String& text, double defaultValue);
// Also reports how many characters make up the number (count may be null).
double parseDoublePrefix(const String& text, int* count);
// "%g" in the current locale.
String doubleToString(double value);

} // namespace peru
