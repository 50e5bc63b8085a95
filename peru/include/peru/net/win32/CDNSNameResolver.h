#pragma once
// Resolves the host names of "dns" URIs with getaddrinfo on two resolver
// threads of its own, started with the first lookup and joined when the
// resolver goes. A resolution shares its state with the thread that serves
// it, so cancelling or releasing one never waits for the lookup.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/IThread.h"
#include "peru/net/INetNameResolver.h"

namespace peru::net::win32 {

class CDNSLookup;

class CDNSNameResolver : public CObject, public INetNameResolver {
public:
    CDNSNameResolver();
    ~CDNSNameResolver() override;

    bool canResolve(const IURI& uri) override;
    P<INetNameResolution> startResolve(const IURI& uri) override;

private:
    static constexpr int THREAD_COUNT = 2;

    void serveLookups();

    std::mutex m_lock;  // guards m_pending, m_threads and m_stopping
    std::condition_variable m_wake;
    std::deque<P<CDNSLookup>> m_pending;
    std::vector<P<IThread>> m_threads;
    bool m_stopping = false;
};

} // namespace peru::net::win32
