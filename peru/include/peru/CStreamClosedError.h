#pragma once
// An operation on a stream that has been closed.

#include "peru/CStreamError.h"

namespace peru {

class CStreamClosedError : public CStreamError {
public:
    CStreamClosedError();
};

} // namespace peru
