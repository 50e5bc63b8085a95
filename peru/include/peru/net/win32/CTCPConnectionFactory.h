#pragma once
// Opens TCP connections to CTCPAddress end points (IPv4 and IPv6) over
// non-blocking sockets; the connect is still under way when the connection
// is handed out.

#include "peru/CObject.h"
#include "peru/net/IConnectionFactory.h"

namespace peru::net::win32 {

class CTCPConnectionFactory : public CObject, public IConnectionFactory {
public:
    CTCPConnectionFactory();

    P<IConnection> tryOpenConnection(const INetAddress& address, int32_t firstOption,
                                     int32_t secondOption) override;
};

} // namespace peru::net::win32
