#pragma once
// An operation the object does not implement.

#include <typeinfo>

#include "peru/CObjectError.h"

namespace peru {

class CMethodNotImplementedError : public CObjectError {
public:
    CMethodNotImplementedError(const String& methodName = String(), const IBase* object = nullptr,
                               const std::type_info* type = nullptr);

    String getMethodName() const { return m_methodName; }

private:
    String m_methodName;
};

} // namespace peru
