#pragma once
// The process-wide opener of network connections,
// getGlobalObject<net::IConnectionManager>(). It asks its factories in the
// order they were added.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"
#include "peru/net/IConnection.h"
#include "peru/net/IConnectionFactory.h"
#include "peru/net/INetAddress.h"

namespace peru::net {

class IConnectionManager : public virtual IBase {
public:
    virtual void addConnectionFactory(const P<IConnectionFactory>& factory) = 0;
    // A connection from the first factory that serves the address; the
    // connect may still be under way. The two options are passed to the
    // factory unchanged (callers pass 0 and 1; no factory reads them). No
    // factory for the address raises CError.
    virtual P<IConnection> openConnection(const INetAddress& address, int32_t firstOption,
                                          int32_t secondOption) = 0;
};

} // namespace peru::net

namespace peru {

// Makes a net::CConnectionManager with a net::win32::CTCPConnectionFactory.
template <>
P<net::IConnectionManager>& createGlobalObject<net::IConnectionManager>(P<net::IConnectionManager>& object);

} // namespace peru
