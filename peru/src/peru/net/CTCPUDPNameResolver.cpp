/*
 * Resolves URIs that already carry an IP literal, answering at once with a finished resolution.
 */
#include "peru/net/CTCPUDPNameResolver.h"

#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "peru/net/CIPAddress.h"
#include "CFinishedNameResolution.h"

namespace peru::net {

namespace {

P<CIPAddress> literalAddressOf(const IURI& uri) {
    // For dns URIs the address is read from the path, for tcp and udp from the host; any other
    // scheme yields null.
    if (uri.isScheme(String("dns"))) return CIPAddress::parse(uri.getPath());
    if (uri.isScheme(String("tcp")) || uri.isScheme(String("udp"))) return CIPAddress::parse(uri.getHost());
    return nullptr;
}

} // namespace

// Parses the literal in full, so canResolve agrees with startResolve, which parses it again.
bool CTCPUDPNameResolver::canResolve(const IURI& uri) {
    return literalAddressOf(uri) != nullptr;
}

P<INetNameResolution> CTCPUDPNameResolver::startResolve(const IURI& uri) {
    P<CIPAddress> address = literalAddressOf(uri);
    if (!address) throw CURITypeNotSupportedError(uri.clone());
    return createObject<CFinishedNameResolution>(__FILE__, __LINE__, address);
}

} // namespace peru::net
