/*
 * Pairs an IP address with a port from 0 to 65535 and writes the pair as host:port.
 */
#include "peru/net/CTCPAddress.h"

#include <string>

#include "peru/CInvalidArgError.h"

namespace peru::net {

CTCPAddress::CTCPAddress(const P<IIPAddress>& address, int32_t port) : m_address(address), m_port(port) {
    if (!address) throw CInvalidArgError(String("CTCPAddress"), String("address"), nullptr, &typeid(CTCPAddress));
    if (port < 0 || port > 65535) {
        throw CInvalidArgError(String("CTCPAddress"), String("port"), nullptr, &typeid(CTCPAddress));
    }
}

String CTCPAddress::toString() const {
    const String host = m_address->toString();
    const String port(std::to_string(m_port).c_str());
    // IPv6 hosts are bracketed because their colons would clash with the port separator, as in
    // '[::1]:80'.
    if (m_address->isIPv6()) return String("[") + host + "]:" + port;
    return host + ":" + port;
}

} // namespace peru::net
