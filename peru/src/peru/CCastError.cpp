#include "peru/CCastError.h"

#include "peru/cast.h"
#include "peru/stringConv.h"
#include "peru/typeName.h"

namespace peru {

namespace {

String castMessage(const IBase* object, const std::type_info& wanted) {
    // A null object has no dynamic type to name (typeid of it would throw).
    const std::string from = object ? readableTypeName(typeid(*object)) : std::string("null");
    const std::string text = "Error casting a '" + from +
                             "' object to '" + readableTypeName(wanted) + "'.";
    return stringFromCP(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

CCastError::CCastError(const IBase* object, const std::type_info& wanted)
    : CObjectError(object, nullptr, castMessage(object, wanted)) {
    setTitle(String("Cast error"));
}

void throwCastError(const IBase* object, const std::type_info& wanted) {
    throw CCastError(object, wanted);
}

} // namespace peru
