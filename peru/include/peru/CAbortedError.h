#pragma once
// An operation was aborted before it could finish (a pipe read stopped by its
// owner, "Read was aborted"). Title "Error", the given message.

#include "peru/CError.h"

namespace peru {

class CAbortedError : public CError {
public:
    explicit CAbortedError(const String& message = null);
};

} // namespace peru
