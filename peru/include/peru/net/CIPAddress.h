#pragma once
// An IPv4 or IPv6 address held as its bytes in network order; toString gives
// the usual text ("192.0.2.1", "2001:db8::1").

#include <array>
#include <cstdint>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/net/IIPAddress.h"

namespace peru::net {

class CIPAddress : public CObject, public IIPAddress {
public:
    // byteLength is 4 or 16; other lengths raise CInvalidArgError.
    CIPAddress(const uint8_t* bytes, int32_t byteLength);

    // The address a literal text names ("127.0.0.1", "::1", also "[::1]");
    // null when the text is no literal address.
    static P<CIPAddress> parse(const String& text);

    bool isIPv6() const override { return m_length == 16; }
    const uint8_t* getBytes() const override { return m_bytes.data(); }
    int32_t getByteLength() const override { return m_length; }
    String toString() const override;

private:
    std::array<uint8_t, 16> m_bytes{};
    int32_t m_length;
};

} // namespace peru::net
