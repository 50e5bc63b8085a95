/*
 * Builds object errors whose message describes the object involved. The description comes from the
 * object's own text, else from its class name, else from a fixed phrase. A caller's message can
 * embed it through the %OBJECTDESC% placeholder; a null message is replaced by the description
 * alone.
 */
#include "peru/CObjectError.h"

#include "peru/stringConv.h"
#include "peru/typeName.h"

namespace peru {

namespace {

String typeNameText(const std::type_info& type) {
    const std::string name = readableTypeName(type);
    return stringFromCP(name.c_str(), static_cast<int>(name.size()));
}

} // namespace

// When both are given, the live object wins over the type.
String CObjectError::describeObject(const IBase* object, const std::type_info* type) {
    if (object) return String("object: ") + object->toString();
    if (type) return String("object class: ") + typeNameText(*type);
    return String("unknown object");
}

CObjectError::CObjectError(const IBase* object, const std::type_info* type, const String& message)
    : CError(String(""), String("Object error")),
      m_objectDescription(describeObject(object, type)) {
    if (message->isNull()) {
        setMessage(m_objectDescription);
    } else {
        setMessage(message.replace(String("%OBJECTDESC%"), m_objectDescription));
    }
}

} // namespace peru
