/*
 * Invalid-state error raised when an enumerator is read past its end.
 */
#include "peru/CEndOfEnumError.h"

namespace peru {

CEndOfEnumError::CEndOfEnumError(const IBase* enumerator, const std::type_info* type)
    : CInvalidObjectStateError(String("end of enumeration already reached"), enumerator, type) {}

} // namespace peru
