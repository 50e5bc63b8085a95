#pragma once
// A text could not be parsed.

#include "peru/CError.h"

namespace peru {

class CParseError : public CError {
public:
    explicit CParseError(const String& message = null);
    // The message is "%s (%d)" of text and number.
    CParseError(const String& text, int number);
};

} // namespace peru
