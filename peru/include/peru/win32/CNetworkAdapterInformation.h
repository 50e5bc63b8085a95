#pragma once
// A network adapter made from the record of one Ethernet or wireless
// interface; the values never change.

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CObject.h"
#include "peru/win32/IWin32NetworkAdapterInformation.h"

namespace peru::win32 {

class CNetworkAdapterInformation : public CObject, public IWin32NetworkAdapterInformation {
public:
    // One interface as the system lists it (texts in UTF-8).
    struct Record {
        std::string adapterName;
        std::string description;
        std::string friendlyName;
        std::string dnsSuffix;
        std::vector<uint8_t> physicalAddress;
        bool dhcpEnabled = false;
        bool physical = false;
        int32_t busType = 0;
    };

    explicit CNetworkAdapterInformation(const Record &adapter);
    ~CNetworkAdapterInformation() override;

    String getDescription() override;
    String getFriendlyName() override;
    String getDnsSuffix() override;
    P<CMacAddress> getMacAddress() override;
    bool isDhcpEnabled() override;
    bool isPhysical() override;
    bool isVirtual() override;
    int32_t getBusType() override;

private:
    String m_description;
    String m_friendlyName;
    String m_dnsSuffix;
    int32_t m_busType;
    bool m_physical;
    bool m_dhcpEnabled;
    P<CMacAddress> m_macAddress;
};

} // namespace peru::win32
