/*
 * Reports an operation on a stream that has already been closed.
 */
#include "peru/CStreamClosedError.h"

namespace peru {

CStreamClosedError::CStreamClosedError() : CStreamError(String("The stream has been closed.")) {}

} // namespace peru
