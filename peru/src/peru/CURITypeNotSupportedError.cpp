/*
 * Reports a URI type that is not supported, naming it in the message only when one is given.
 */
#include "peru/CURITypeNotSupportedError.h"

namespace peru {

CURITypeNotSupportedError::CURITypeNotSupportedError(const P<IURI>& uri)
    : CURIError(uri ? String("This type of URI ('%URI%') is not supported.")
                    : String("This type URI is not supported."),
                uri) {}

} // namespace peru
