#pragma once
// Opens connections to the kinds of addresses it knows.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/net/IConnection.h"
#include "peru/net/INetAddress.h"

namespace peru::net {

class IConnectionFactory : public virtual IBase {
public:
    // A connection to the address, or null when the factory does not serve
    // its kind. The two options are those of IConnectionManager.
    virtual P<IConnection> tryOpenConnection(const INetAddress& address, int32_t firstOption,
                                             int32_t secondOption) = 0;
};

} // namespace peru::net
