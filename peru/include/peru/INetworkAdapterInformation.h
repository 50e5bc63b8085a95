/*
 * Getters report the adapter's description, friendly name, DNS suffix and MAC address, and whether
 * DHCP is enabled on it.
 */
#pragma once
// One network adapter of the machine.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CMacAddress;

class INetworkAdapterInformation : public virtual IBase {
public:
    virtual String getDescription() = 0;
    virtual String getFriendlyName() = 0;
    virtual String getDnsSuffix() = 0;
    virtual P<CMacAddress> getMacAddress() = 0;
    virtual bool isDhcpEnabled() = 0;
};

} // namespace peru
