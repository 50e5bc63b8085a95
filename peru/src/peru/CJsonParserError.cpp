/*
 * The JSON parser's error: it keeps a fixed title and the text position where parsing failed.
 */
#include "peru/CJsonParserError.h"

namespace peru {

CJsonParserError::CJsonParserError(const String& message, int64_t position)
    : CError(message, String("JSONParser Error")), m_position(position) {}

} // namespace peru
