#pragma once
// The base of the errors that stream operations throw.

#include "peru/CURIError.h"

namespace peru {

class CStreamError : public CURIError {
public:
    explicit CStreamError(const String& message = null, const P<IURI>& uri = nullptr);
};

} // namespace peru
