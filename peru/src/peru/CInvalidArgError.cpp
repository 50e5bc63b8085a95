/*
 * Builds the error for a bad argument to a method, naming the method, the object's description and
 * the argument.
 */
#include "peru/CInvalidArgError.h"

namespace peru {

CInvalidArgError::CInvalidArgError(const String& methodName, const String& argumentName,
                                   const IBase* object, const std::type_info* type)
    : CObjectError(object, type), m_methodName(methodName), m_argumentName(argumentName) {
    // Empty names are replaced by placeholders only in the message; the stored fields keep the
    // names as they were passed.
    const String method = methodName->isEmpty() ? String("unspecified method") : methodName;
    const String argument = argumentName->isEmpty() ? String("unspecified argument") : argumentName;
    setMessage(String("An invalid argument was passed to method '") + method + "' of '" +
               getObjectDescription() + "': " + argument);
}

} // namespace peru
