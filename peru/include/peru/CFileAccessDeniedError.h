#pragma once
// A file that could not be opened because access was refused.

#include "peru/CFileError.h"

namespace peru {

class CFileAccessDeniedError : public CFileError {
public:
    // "Access to the file '<path>' was denied." (localised); the error keeps
    // no URI. A null URI names the file "<uri unknown>".
    explicit CFileAccessDeniedError(const P<IURI>& uri);
    // The caller's message with the "%URI%" rule of CURIError.
    CFileAccessDeniedError(const String& message, const P<IURI>& uri);
};

} // namespace peru
