#pragma once
// An IP address, version 4 or 6.

#include <cstdint>

#include "peru/net/INetAddress.h"

namespace peru::net {

class IIPAddress : public virtual INetAddress {
public:
    virtual bool isIPv6() const = 0;
    // The 4 or 16 bytes in network order.
    virtual const uint8_t* getBytes() const = 0;
    virtual int32_t getByteLength() const = 0;
};

} // namespace peru::net
