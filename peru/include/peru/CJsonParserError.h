#pragma once
// JSON text that the JSON parser refuses. Besides the message it keeps where
// the failure was found: the index of the UTF-16 unit in the parsed text.

#include <cstdint>

#include "peru/CError.h"

namespace peru {

class CJsonParserError : public CError {
public:
    // A position of -1 means it is not known.
    explicit CJsonParserError(const String& message, int64_t position = -1);
    CJsonParserError(const CJsonParserError& other) = default;

    int64_t getPosition() const { return m_position; }

private:
    int64_t m_position;
};

} // namespace peru
