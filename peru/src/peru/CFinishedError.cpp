/*
 * Error type that only passes its message on to CError.
 */
#include "peru/CFinishedError.h"

namespace peru {

CFinishedError::CFinishedError(const String& message) : CError(message) {}

} // namespace peru
