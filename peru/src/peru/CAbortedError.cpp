#include "peru/CAbortedError.h"

namespace peru {

CAbortedError::CAbortedError(const String& message) : CError(message, String("Error")) {}

} // namespace peru
