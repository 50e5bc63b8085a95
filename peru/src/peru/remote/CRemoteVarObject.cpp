/*
 * Holds a serializable object as a remote parameter. It writes its current value, and reads back
 * with the object it was created with as the target.
 */
#include "peru/remote/CRemoteVarObject.h"

namespace peru {

CRemoteVarObject::CRemoteVarObject(const String& name, const P<ISerializable>& object)
    : CRemoteVar(name), m_target(object), m_value(object) {}

void CRemoteVarObject::writeValue(IDataOutStream* out) { out->writeSerializable(m_value.get()); }

// The originally given object is always the target, not the value from the last read.
void CRemoteVarObject::readValue(IDataInStream* in) { m_value = in->readSerializable(m_target.get()); }

} // namespace peru
