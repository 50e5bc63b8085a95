/*
 * Picks a name resolver for a URI from an ordered list. The list is copied under the lock, and the
 * first resolver whose canResolve accepts the URI starts the resolution. If none accepts it,
 * CURITypeNotSupportedError is thrown.
 */
#include "peru/net/CNetNameResolverManager.h"

#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "peru/net/CTCPUDPNameResolver.h"
#include "peru/net/win32/CDNSNameResolver.h"
#include "peru/net/win32/CMXNameResolver.h"

namespace peru::net {

void CNetNameResolverManager::addNameResolver(const P<INetNameResolver>& resolver) {
    if (!resolver) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_resolvers.push_back(resolver);
}

P<INetNameResolution> CNetNameResolverManager::startResolve(const IURI& uri) {
    std::vector<P<INetNameResolver>> resolvers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        resolvers = m_resolvers;
    }
    for (const P<INetNameResolver>& resolver : resolvers) {
        // The first match wins, even if a later resolver could also handle the URI.
        if (resolver->canResolve(uri)) return resolver->startResolve(uri);
    }
    throw CURITypeNotSupportedError(uri.clone());
}

} // namespace peru::net

namespace peru {

template <>
P<net::INetNameResolverManager>& createGlobalObject<net::INetNameResolverManager>(
    P<net::INetNameResolverManager>& object) {
    P<net::CNetNameResolverManager> manager = createObject<net::CNetNameResolverManager>("CGlobalObjFactory", 56);
    // The literal-address resolver comes first, so a URI that already holds an IP address goes to
    // it before the DNS and MX resolvers.
    manager->addNameResolver(createObject<net::CTCPUDPNameResolver>(__FILE__, __LINE__));
    manager->addNameResolver(createObject<net::win32::CDNSNameResolver>(__FILE__, __LINE__));
    manager->addNameResolver(createObject<net::win32::CMXNameResolver>(__FILE__, __LINE__));
    object = manager;
    return object;
}

} // namespace peru
