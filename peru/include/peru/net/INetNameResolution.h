#pragma once
// One running or finished resolution of a name. It is polled: nothing here
// waits for the lookup.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/net/INetAddress.h"

namespace peru::net {

class INetNameResolution : public virtual IBase {
public:
    virtual bool isFinished() = 0;
    // The first address the lookup gave; null while it runs, when it found
    // none or after cancel.
    virtual P<INetAddress> getAddress() = 0;
    // Gives the lookup up; the resolution is then finished without an address.
    virtual void cancel() = 0;
};

} // namespace peru::net
