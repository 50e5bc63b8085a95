/*
 * Builds an exception, replacing a null message or title with default text; empty text is kept.
 */
#include "peru/CError.h"

namespace peru {

CError::CError(const String& message, const String& title)
    : CException(message->isNull() ? String("Unspecified error") : message,
                 title->isNull() ? String("Error") : title) {}

} // namespace peru
