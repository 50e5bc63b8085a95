#pragma once
// Resolves the names of the URIs it knows.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/net/INetNameResolution.h"

namespace peru::net {

class INetNameResolver : public virtual IBase {
public:
    virtual bool canResolve(const IURI& uri) = 0;
    // Starts the resolution and returns at once.
    virtual P<INetNameResolution> startResolve(const IURI& uri) = 0;
};

} // namespace peru::net
