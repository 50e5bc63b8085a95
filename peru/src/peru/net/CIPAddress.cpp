/*
 * Holds an IPv4 or IPv6 address as 4 or 16 raw bytes and converts it from and to text with
 * inet_pton and inet_ntop.
 */
#include "peru/net/CIPAddress.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"
#include "peru/win32/pathText.h"

namespace peru::net {

CIPAddress::CIPAddress(const uint8_t* bytes, int32_t byteLength) : m_length(byteLength) {
    // Only the two address lengths are accepted; any other length, or null bytes, throws.
    if (!bytes || (byteLength != 4 && byteLength != 16)) {
        throw CInvalidArgError(String("CIPAddress"), String("byteLength"), nullptr, &typeid(CIPAddress));
    }
    std::memcpy(m_bytes.data(), bytes, static_cast<size_t>(byteLength));
}

P<CIPAddress> CIPAddress::parse(const String& text) {
    std::string literal = peru::win32::toUtf8(text);
    // Brackets around an IPv6 literal, as in '[::1]', are removed before parsing.
    if (literal.size() >= 2 && literal.front() == '[' && literal.back() == ']') {
        literal = literal.substr(1, literal.size() - 2);
    }
    uint8_t bytes[16];
    // IPv4 is tried first; text that neither parser accepts yields null instead of an exception.
    if (inet_pton(AF_INET, literal.c_str(), bytes) == 1) {
        return createObject<CIPAddress>(__FILE__, __LINE__, bytes, 4);
    }
    if (inet_pton(AF_INET6, literal.c_str(), bytes) == 1) {
        return createObject<CIPAddress>(__FILE__, __LINE__, bytes, 16);
    }
    return nullptr;
}

String CIPAddress::toString() const {
    char text[INET6_ADDRSTRLEN];
    // INET6_ADDRSTRLEN is large enough for the text of either family.
    inet_ntop(isIPv6() ? AF_INET6 : AF_INET, m_bytes.data(), text, sizeof text);
    return String(text);
}

} // namespace peru::net
