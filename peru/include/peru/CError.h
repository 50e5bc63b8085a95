#pragma once
// The general error: a null title becomes "Error", a null message
// "Unspecified error"; empty texts are kept as they are.

#include "peru/CException.h"

namespace peru {

class CError : public CException {
public:
    CError(const String& message = null, const String& title = null);
};

} // namespace peru
