#pragma once
// The name resolver manager: a list of resolvers asked in order.

#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/net/INetNameResolverManager.h"

namespace peru::net {

class CNetNameResolverManager : public CObject, public INetNameResolverManager {
public:
    void addNameResolver(const P<INetNameResolver>& resolver) override;
    P<INetNameResolution> startResolve(const IURI& uri) override;

private:
    std::mutex m_lock;  // guards m_resolvers
    std::vector<P<INetNameResolver>> m_resolvers;
};

} // namespace peru::net
