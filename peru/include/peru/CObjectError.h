#pragma once
// An error about an object. The object description reads "object: " and the
// object's toString, "object class: " and the type's name, or "unknown
// object"; "%OBJECTDESC%" in the message is replaced by it.

#include <typeinfo>

#include "peru/CError.h"

namespace peru {

class CObjectError : public CError {
public:
    CObjectError(const IBase* object = nullptr, const std::type_info* type = nullptr,
                 const String& message = null);

    String getObjectDescription() const { return m_objectDescription; }

    static String describeObject(const IBase* object, const std::type_info* type);

private:
    String m_objectDescription;
};

} // namespace peru
