#pragma once
// An error with the title "Error" and the given message.

#include "peru/CError.h"

namespace peru {

class CAbortedError : public CError {
public:
    explicit CAbortedError(const String& message = null);
};

} // namespace peru
