/*
 * Keeps an ordered list of connection factories and opens a connection with the first one that
 * accepts the address. The list is copied under the lock, so factories run without it held and
 * others may be added meanwhile.
 */
#include "peru/net/CConnectionManager.h"

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/net/win32/CTCPConnectionFactory.h"

namespace peru::net {

void CConnectionManager::addConnectionFactory(const P<IConnectionFactory>& factory) {
    if (!factory) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_factories.push_back(factory);
}

P<IConnection> CConnectionManager::openConnection(const INetAddress& address, int32_t firstOption,
                                                  int32_t secondOption) {
    std::vector<P<IConnectionFactory>> factories;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        factories = m_factories;
    }
    for (const P<IConnectionFactory>& factory : factories) {
        P<IConnection> connection = factory->tryOpenConnection(address, firstOption, secondOption);
        // Factories are asked in the order they were added; a null answer passes the address on to
        // the next.
        if (connection) return connection;
    }
    throw CError(String("No connection factory serves the address ") + address.toString());
}

} // namespace peru::net

namespace peru {

template <>
P<net::IConnectionManager>& createGlobalObject<net::IConnectionManager>(P<net::IConnectionManager>& object) {
    P<net::CConnectionManager> manager = createObject<net::CConnectionManager>("CGlobalObjFactory", 56);
    // The global manager starts with the TCP factory as its only entry.
    manager->addConnectionFactory(createObject<net::win32::CTCPConnectionFactory>(__FILE__, __LINE__));
    object = manager;
    return object;
}

} // namespace peru
