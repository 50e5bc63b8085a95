#pragma once
// Answers literal IP addresses at once: the path of a "dns" URI
// ("dns:127.0.0.1", "dns:::1") or the host of a "tcp" or "udp" URI
// ("tcp://[::1]:80"). The answer is the IP address, without the port.

#include "peru/CObject.h"
#include "peru/net/INetNameResolver.h"

namespace peru::net {

class CTCPUDPNameResolver : public CObject, public INetNameResolver {
public:
    bool canResolve(const IURI& uri) override;
    P<INetNameResolution> startResolve(const IURI& uri) override;
};

} // namespace peru::net
