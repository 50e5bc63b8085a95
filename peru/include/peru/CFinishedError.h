#pragma once
// The other side has finished: a closed pipe ("Pipe was closed") ends the
// read loops that catch it. Title "Error", the given message.

#include "peru/CError.h"

namespace peru {

class CFinishedError : public CError {
public:
    explicit CFinishedError(const String& message = null);
};

} // namespace peru
