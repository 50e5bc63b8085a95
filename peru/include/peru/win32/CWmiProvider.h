#pragma once
// The local stand-in for the WMI namespace ROOT\CIMV2: it answers the WQL
// queries the framework runs (video controllers, logical disks and their
// partitions and disk drives) from /sys, /proc and the udev database below
// the system root. Any other class gives WMI_E_INVALID_CLASS.

#include "peru/CObject.h"
#include "peru/win32/IWmiServices.h"

namespace peru::win32 {

class CWmiProvider : public CObject, public IWmiServices {
public:
    HRESULT execQuery(const String &language, const String &query, int32_t flags, P<IWmiObjectEnum> &result) override;
};

} // namespace peru::win32
