/*
 * Builds a no-such-object error, with a default message when the given one is null.
 */
#include "peru/CNoSuchObjectError.h"

namespace peru {

CNoSuchObjectError::CNoSuchObjectError(const String& message)
    : CError(message->isNull() ? String("No such object.") : message, String("Error")) {}

} // namespace peru
