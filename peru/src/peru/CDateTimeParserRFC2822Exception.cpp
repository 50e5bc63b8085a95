/*
 * Parser exception carrying the given message under a fixed parser title.
 */
#include "peru/CDateTimeParserRFC2822Exception.h"

namespace peru {

CDateTimeParserRFC2822Exception::CDateTimeParserRFC2822Exception(const String& message)
    : CException(message, String("RFC2822 DateTime Parser Exception")) {}

} // namespace peru
