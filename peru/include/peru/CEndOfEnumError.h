#pragma once
// An enumerator was asked for an element past its end.

#include <typeinfo>

#include "peru/CInvalidObjectStateError.h"

namespace peru {

class CEndOfEnumError : public CInvalidObjectStateError {
public:
    explicit CEndOfEnumError(const IBase* enumerator = nullptr,
                             const std::type_info* type = nullptr);
};

} // namespace peru
