/*
 * Wraps one adapter Record as a read-only information object. The constructor converts its UTF-8
 * texts, copies its flags and bus type, and builds the CMacAddress once, and each getter then
 * returns the stored value.
 */
#include "peru/win32/CNetworkAdapterInformation.h"

#include <algorithm>
#include <cstring>

#include "pathText.h"
#include "peru/CMacAddress.h"
#include "peru/createObject.h"

namespace peru::win32 {

namespace {

// Copies at most BYTE_COUNT bytes into a zeroed array. An empty vector instead builds the address
// from its dash-separated text form.
P<CMacAddress> macAddressOf(const std::vector<uint8_t> &physicalAddress) {
    if (physicalAddress.empty()) return createObject<CMacAddress>(__FILE__, __LINE__, String("00-00-00-00-00-00"));
    // A shorter address is padded with zeros; a longer one keeps its first bytes.
    uint8_t bytes[CMacAddress::BYTE_COUNT] = {};
    std::memcpy(bytes, physicalAddress.data(), std::min<size_t>(physicalAddress.size(), sizeof bytes));
    return createObject<CMacAddress>(__FILE__, __LINE__, static_cast<const uint8_t *>(bytes));
}

} // namespace

// An empty description or friendly name falls back to the adapter name.
CNetworkAdapterInformation::CNetworkAdapterInformation(const Record &adapter)
    : m_description(fromUtf8(adapter.description.empty() ? adapter.adapterName : adapter.description)),
      m_friendlyName(fromUtf8(adapter.friendlyName.empty() ? adapter.adapterName : adapter.friendlyName)),
      m_dnsSuffix(fromUtf8(adapter.dnsSuffix)), m_busType(adapter.busType), m_physical(adapter.physical),
      m_dhcpEnabled(adapter.dhcpEnabled), m_macAddress(macAddressOf(adapter.physicalAddress)) {}

CNetworkAdapterInformation::~CNetworkAdapterInformation() = default;

String CNetworkAdapterInformation::getDescription() { return m_description; }

String CNetworkAdapterInformation::getFriendlyName() { return m_friendlyName; }

String CNetworkAdapterInformation::getDnsSuffix() { return m_dnsSuffix; }

P<CMacAddress> CNetworkAdapterInformation::getMacAddress() { return m_macAddress; }

bool CNetworkAdapterInformation::isDhcpEnabled() { return m_dhcpEnabled; }

bool CNetworkAdapterInformation::isPhysical() { return m_physical; }

// Derived from the same flag as isPhysical, so exactly one of the two is true.
bool CNetworkAdapterInformation::isVirtual() { return !m_physical; }

int32_t CNetworkAdapterInformation::getBusType() { return m_busType; }

} // namespace peru::win32
