#pragma once
// The connection manager: a list of connection factories asked in order.

#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/net/IConnectionManager.h"

namespace peru::net {

class CConnectionManager : public CObject, public IConnectionManager {
public:
    void addConnectionFactory(const P<IConnectionFactory>& factory) override;
    P<IConnection> openConnection(const INetAddress& address, int32_t firstOption,
                                  int32_t secondOption) override;

private:
    std::mutex m_lock;  // guards m_factories
    std::vector<P<IConnectionFactory>> m_factories;
};

} // namespace peru::net
