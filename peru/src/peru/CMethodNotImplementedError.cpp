/*
 * Builds the error message from the object description and the method name: "open" gives "Method
 * not implemented (<description>): open.", and an empty name reads "unspecified method.".
 */
#include "peru/CMethodNotImplementedError.h"

namespace peru {

CMethodNotImplementedError::CMethodNotImplementedError(const String& methodName,
                                                       const IBase* object,
                                                       const std::type_info* type)
    : CObjectError(object, type), m_methodName(methodName) {
    const String method = methodName->isEmpty() ? String("unspecified method.") : methodName + ".";
    setMessage(String("Method not implemented (") + getObjectDescription() + "): " + method);
}

} // namespace peru
