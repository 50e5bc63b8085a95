/*
 * Builds a read-only error message that names the affected object.
 */
#include "peru/CReadOnlyError.h"

namespace peru {

CReadOnlyError::CReadOnlyError(const String& objectName)
    : CError(String("The object ") + objectName + " is read-only and cannot be changed.",
             String("Error")) {}

} // namespace peru
