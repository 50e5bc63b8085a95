#pragma once
// An RFC 2822 timestamp broke one of the parser's rules; the message names it.

#include "peru/CException.h"

namespace peru {

class CDateTimeParserRFC2822Exception : public CException {
public:
    explicit CDateTimeParserRFC2822Exception(const String& message);
    CDateTimeParserRFC2822Exception(const CDateTimeParserRFC2822Exception& other) = default;
};

} // namespace peru
