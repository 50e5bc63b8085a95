#pragma once
// The Ethernet and wireless interfaces of the machine from /sys/class/net
// and /etc/resolv.conf below the system root; loopback, tunnels and other
// link types are left out.

#include <vector>

#include "peru/win32/CNetworkAdapterInformation.h"

namespace peru::win32 {

std::vector<CNetworkAdapterInformation::Record> readNetworkAdapters();

} // namespace peru::win32
