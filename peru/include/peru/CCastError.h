#pragma once
// A non-null object refused a conversion to the wanted type.

#include <typeinfo>

#include "peru/CObjectError.h"

namespace peru {

class CCastError : public CObjectError {
public:
    CCastError(const IBase* object, const std::type_info& wanted);
};

} // namespace peru
