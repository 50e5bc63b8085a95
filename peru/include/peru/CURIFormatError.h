#pragma once
// A URI text does not have the form its scheme demands.

#include "peru/CURIError.h"

namespace peru {

class CURIFormatError : public CURIError {
public:
    // The message quotes the URI; a null URI gives the general text.
    explicit CURIFormatError(const P<IURI>& uri = nullptr);
    CURIFormatError(const CURIFormatError& other) = default;
};

} // namespace peru
