#pragma once
// Conversions between framework strings and UTF-16 wide strings, the form
// in which the language files hold their texts.

#include <string>

#include "peru/String.h"

namespace crv_lang {

// The UTF-16 units of the text; empty for the null text.
std::u16string toWide(const peru::String& text);
// A framework string of the units.
peru::String toText(const std::u16string& text);

} // namespace crv_lang
