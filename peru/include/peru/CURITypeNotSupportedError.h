#pragma once
// No service handles URIs of this kind (no stream factory, file system or
// process factory accepts its scheme).

#include "peru/CURIError.h"

namespace peru {

class CURITypeNotSupportedError : public CURIError {
public:
    // The message quotes the URI; a null URI gives the general text.
    explicit CURITypeNotSupportedError(const P<IURI>& uri = nullptr);
    CURITypeNotSupportedError(const CURITypeNotSupportedError& other) = default;
};

} // namespace peru
