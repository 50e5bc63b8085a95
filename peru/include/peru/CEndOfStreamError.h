#pragma once
// read or skip met the end of the data before the requested count. With a
// URI the message names it and the error keeps a copy of it.

#include "peru/CStreamError.h"

namespace peru {

class CEndOfStreamError : public CStreamError {
public:
    explicit CEndOfStreamError(const IURI* uri = nullptr);
};

} // namespace peru
