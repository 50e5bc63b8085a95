#pragma once
// A resolution that was finished when it was handed out: the answer of the
// resolvers that need no lookup.

#include "peru/CObject.h"
#include "peru/net/INetNameResolution.h"

namespace peru::net {

class CFinishedNameResolution : public CObject, public INetNameResolution {
public:
    // A null address: finished without an answer.
    explicit CFinishedNameResolution(const P<INetAddress>& address) : m_address(address) {}

    bool isFinished() override { return true; }
    P<INetAddress> getAddress() override { return m_address; }
    void cancel() override { m_address = nullptr; }

private:
    P<INetAddress> m_address;
};

} // namespace peru::net
