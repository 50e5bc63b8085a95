#pragma once
// A change was asked of an object that is read-only.

#include "peru/CError.h"

namespace peru {

class CReadOnlyError : public CError {
public:
    explicit CReadOnlyError(const String& objectName);
};

} // namespace peru
