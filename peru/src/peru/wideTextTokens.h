#pragma once
// The scanning shared by the separator and line tokenizers: both hold the
// UTF-16 form of their text and cut it at one separator code unit.

#include <cstddef>
#include <string>

#include "peru/String.h"

namespace peru {

// The UTF-16 code units of text up to its first code unit 0, without
// carriage returns when dropCarriageReturns is set.
std::u16string wideTextOf(const String& text, bool dropCarriageReturns);

// The token of text that starts at cursor and ends before the next separator
// or at the end, as a new UTF-16 string; the null string for an empty token
// and at the end. cursor moves behind the separator that ended the token and
// stays at the end of text once there.
String nextWideToken(const std::u16string& text, std::size_t& cursor, char16_t separator);

// The number of tokens nextWideToken yields from the start of text until the
// end is reached, empty tokens included.
int countWideTokens(const std::u16string& text, char16_t separator);

} // namespace peru
