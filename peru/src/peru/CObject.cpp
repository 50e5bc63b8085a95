/*
 * Base object behaviour: every interface query answers true, and the text form is the object's
 * readable type name followed by " object".
 */
#include "peru/CObject.h"

#include "peru/String.h"
#include "peru/stringConv.h"
#include "peru/typeName.h"

namespace peru {

bool CObject::supportsInterface(const std::type_info&, IBase**, DelegateEntry**) const {
    return true;
}

String CObject::toString() const {
    const std::string name = readableTypeName(typeid(*this)) + " object";
    return stringFromCP(name.c_str(), static_cast<int>(name.size()));
}

} // namespace peru
