#pragma once
// The process-wide name resolution, getGlobalObject<net::INetNameResolverManager>().
// A "dns" URI names a host by its path ("dns:example.org"); the resolvers are
// asked in the order they were added.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"
#include "peru/net/INetNameResolution.h"
#include "peru/net/INetNameResolver.h"

namespace peru::net {

class INetNameResolverManager : public virtual IBase {
public:
    virtual void addNameResolver(const P<INetNameResolver>& resolver) = 0;
    // The resolution of the first resolver that can resolve the URI, started;
    // returns at once. CURITypeNotSupportedError when none can.
    virtual P<INetNameResolution> startResolve(const IURI& uri) = 0;
};

} // namespace peru::net

namespace peru {

// Makes a net::CNetNameResolverManager with, in this order, a
// net::CTCPUDPNameResolver, a net::win32::CDNSNameResolver and a
// net::win32::CMXNameResolver.
template <>
P<net::INetNameResolverManager>& createGlobalObject<net::INetNameResolverManager>(
    P<net::INetNameResolverManager>& object);

} // namespace peru
