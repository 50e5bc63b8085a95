// Case conversion of CString.

#include "peru/CString.h"
#include "peru/stringNotImplemented.h"

namespace peru {

P<IString> CString::toLowerCase() const {
    throwStringOperationNotImplemented(this, "toLowerCase");
}

P<IString> CString::toUpperCase() const {
    throwStringOperationNotImplemented(this, "toUpperCase");
}

} // namespace peru
