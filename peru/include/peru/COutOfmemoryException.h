#pragma once
// Memory ran out (title "OutOfMemory").

#include "peru/CException.h"

namespace peru {

class COutOfmemoryException : public CException {
public:
    explicit COutOfmemoryException(const String& message = null);
};

} // namespace peru
