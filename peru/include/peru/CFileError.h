#pragma once
// The base of the errors about a file; the message is the caller's, with the
// "%URI%" rule of CURIError.

#include "peru/CURIError.h"

namespace peru {

class CFileError : public CURIError {
public:
    explicit CFileError(const String& message = null, const P<IURI>& uri = nullptr);
};

} // namespace peru
