#pragma once
// An error with the title "Error" and the given message.

#include "peru/CError.h"

namespace peru {

class CFinishedError : public CError {
public:
    explicit CFinishedError(const String& message = null);
};

} // namespace peru
