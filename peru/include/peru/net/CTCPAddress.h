#pragma once
// The end point of a TCP connection: an IP address and a port. toString gives
// "192.0.2.1:80" or "[2001:db8::1]:80".

#include <cstdint>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/net/IIPAddress.h"
#include "peru/net/INetAddress.h"

namespace peru::net {

class CTCPAddress : public CObject, public INetAddress {
public:
    // A null address or a port outside 0 to 65535 raises CInvalidArgError.
    CTCPAddress(const P<IIPAddress>& address, int32_t port);

    const P<IIPAddress>& getIPAddress() const { return m_address; }
    int32_t getPort() const { return m_port; }
    String toString() const override;

private:
    P<IIPAddress> m_address;
    int32_t m_port;
};

} // namespace peru::net
