#pragma once
// A remote variable carrying a serialisable object (null allowed). The object
// does not say its class on the wire: reading fills the target object the
// variable was given (a result preset by the caller, an argument preset by
// the serving side's descriptor) and makes it the value, or leaves the value
// null when the writer sent none.

#include "peru/ISerializable.h"
#include "peru/P.h"
#include "peru/remote/CRemoteVar.h"

namespace peru {

class CRemoteVarObject : public CRemoteVar {
public:
    // The object is both the value to write and the target to read into.
    explicit CRemoteVarObject(const String& name, const P<ISerializable>& object = nullptr);

    const P<ISerializable>& getValue() const { return m_value; }
    void setValue(const P<ISerializable>& value) { m_value = value; }
    const P<ISerializable>& getTarget() const { return m_target; }

protected:
    void writeValue(IDataOutStream* out) override;
    // An object announced without a target fails as the data stream says.
    void readValue(IDataInStream* in) override;

private:
    P<ISerializable> m_target;
    P<ISerializable> m_value;
};

} // namespace peru
