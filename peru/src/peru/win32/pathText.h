#pragma once
// Conversions between framework strings and the standard strings the path
// code works on: UTF-16 for text rules, UTF-8 for the kernel.

#include <optional>
#include <string>

#include "peru/String.h"

namespace peru::win32 {

// nullopt for the null string.
std::optional<std::u16string> toWideText(const String& text);
// The null string's text is empty.
std::u16string toWide(const String& text);
String fromWide(const std::u16string& text);
std::string toUtf8(const String& text);
String fromUtf8(const std::string& text);

} // namespace peru::win32
