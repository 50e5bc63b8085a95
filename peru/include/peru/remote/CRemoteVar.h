#pragma once
// A named typed value of a remote call: an argument or a result. On the wire
// it is its name (a string) followed by its value; the reader knows the
// sequence of kinds, so a name that differs from the one expected means the
// two sides disagree.

#include "peru/CObject.h"
#include "peru/IDataInStream.h"
#include "peru/IDataOutStream.h"
#include "peru/ISerializable.h"
#include "peru/String.h"

namespace peru {

class CRemoteVar : public CObject, public virtual ISerializable {
public:
    explicit CRemoteVar(const String& name);
    CRemoteVar(const CRemoteVar&) = delete;
    CRemoteVar& operator=(const CRemoteVar&) = delete;

    const String& getName() const { return m_name; }

    void serialize(IDataOutStream* out) override;
    // A name other than this variable's raises CRemoteException "Parameter not
    // expected"; any other CException while reading becomes CRemoteException
    // "Error reading " + name + ":" + its message. CRemoteExceptions (of
    // nested variables) pass unchanged.
    bool deserialize(IDataInStream* in) override;

protected:
    virtual void writeValue(IDataOutStream* out) = 0;
    virtual void readValue(IDataInStream* in) = 0;

private:
    const String m_name;
};

} // namespace peru
