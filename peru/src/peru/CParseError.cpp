/*
 * Builds parse errors from a message, or from text followed by a number in parentheses, so "bad
 * token" and 7 give "bad token (7)".
 */
#include "peru/CParseError.h"

#include <string>

namespace peru {

CParseError::CParseError(const String& message) : CError(message, String("Parse error")) {}

CParseError::CParseError(const String& text, int number)
    : CError(text + " (" + std::to_string(number).c_str() + ")", String("Parse error")) {}

} // namespace peru
