/*
 * Reports a URI of invalid format, naming it in the message only when one is given.
 */
#include "peru/CURIFormatError.h"

namespace peru {

CURIFormatError::CURIFormatError(const P<IURI>& uri)
    : CURIError(uri ? String("The URI ('%URI%') has an invalid format.")
                    : String("The URI has an invalid format."),
                uri) {}

} // namespace peru
