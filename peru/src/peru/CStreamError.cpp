/*
 * Builds a stream error that carries the URI of the affected stream.
 */
#include "peru/CStreamError.h"

namespace peru {

CStreamError::CStreamError(const String& message, const P<IURI>& uri) : CURIError(message, uri) {}

} // namespace peru
