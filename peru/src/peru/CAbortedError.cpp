/*
 * An error that carries only a message, which it hands to CError.
 */
#include "peru/CAbortedError.h"

namespace peru {

CAbortedError::CAbortedError(const String& message) : CError(message) {}

} // namespace peru
