#pragma once
// The caller's handle on a DNS lookup. Releasing it gives the lookup up, so
// a queued lookup is never started for nobody.

#include "peru/CObject.h"
#include "peru/net/INetNameResolution.h"
#include "CDNSLookup.h"

namespace peru::net::win32 {

class CDNSNameResolution : public CObject, public INetNameResolution {
public:
    explicit CDNSNameResolution(const P<CDNSLookup>& lookup) : m_lookup(lookup) {}
    ~CDNSNameResolution() override { m_lookup->cancel(); }

    bool isFinished() override { return m_lookup->isFinished(); }
    P<INetAddress> getAddress() override { return m_lookup->getAddress(); }
    void cancel() override { m_lookup->cancel(); }

private:
    P<CDNSLookup> m_lookup;
};

} // namespace peru::net::win32
