#pragma once
// What the platform knows more of a network adapter: whether it is a
// physical device and on which bus it sits.

#include <cstdint>

#include "peru/INetworkAdapterInformation.h"

namespace peru::win32 {

class IWin32NetworkAdapterInformation : public INetworkAdapterInformation {
public:
    virtual bool isPhysical() = 0;
    virtual bool isVirtual() = 0;
    // The Windows interface-type numbering: 5 PCI, 15 plug-and-play (USB),
    // 0 internal or unknown.
    virtual int32_t getBusType() = 0;
};

} // namespace peru::win32
