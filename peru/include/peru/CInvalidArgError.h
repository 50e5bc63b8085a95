#pragma once
// An invalid argument passed to a method of an object.

#include <typeinfo>

#include "peru/CObjectError.h"

namespace peru {

class CInvalidArgError : public CObjectError {
public:
    CInvalidArgError(const String& methodName = String(), const String& argumentName = String(),
                     const IBase* object = nullptr, const std::type_info* type = nullptr);

    String getMethodName() const { return m_methodName; }
    String getArgumentName() const { return m_argumentName; }

private:
    String m_methodName;
    String m_argumentName;
};

} // namespace peru
