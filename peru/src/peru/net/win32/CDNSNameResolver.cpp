/*
 * Resolves "dns" URIs by queueing a CDNSLookup per request and serving the queue on a pool of up
 * to THREAD_COUNT worker threads, started on the first startResolve. Each worker waits on m_wake,
 * takes the front lookup, skips it if cancelled, runs getaddrinfo and hands the answer to finish.
 * The destructor sets m_stopping, drops the queue, wakes every worker and joins them. Names
 * getaddrinfo cannot take get an already finished resolution with no address.
 */
#include "peru/net/win32/CDNSNameResolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "peru/IThreadManager.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/net/CIPAddress.h"
#include "peru/net/win32/CWSAStartup.h"
#include "peru/win32/pathText.h"
#include "CDNSLookup.h"
#include "CDNSNameResolution.h"
#include "../CFinishedNameResolution.h"

namespace peru::net::win32 {

namespace {

// The first address getaddrinfo gives for the host, or null.
P<INetAddress> lookUp(const std::string& host) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    // AF_UNSPEC asks for IPv4 and IPv6 answers; SOCK_STREAM keeps one entry per address instead of
    // one per socket type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    // Any failure, such as an unknown host, resolves to null.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0) return nullptr;
    P<INetAddress> address;
    // Entries come in getaddrinfo's order; the loop stops at the first IPv4 or IPv6 one and skips
    // other families.
    for (const addrinfo* entry = results; entry && !address; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            address = createObject<CIPAddress>(__FILE__, __LINE__, reinterpret_cast<const uint8_t*>(&v4->sin_addr), 4);
        } else if (entry->ai_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            address = createObject<CIPAddress>(__FILE__, __LINE__, reinterpret_cast<const uint8_t*>(&v6->sin6_addr), 16);
        }
    }
    freeaddrinfo(results);
    return address;
}

// A name getaddrinfo may be asked for: not empty, no NUL.
bool isLookupName(const std::string& host) {
    // A NUL inside the name would cut the C string getaddrinfo sees.
    return !host.empty() && host.find('\0') == std::string::npos;
}

} // namespace

CDNSNameResolver::CDNSNameResolver() {
    getGlobalObject<CWSAStartup>();
    // Made now so that it outlives this resolver's threads.
    getGlobalObject<IThreadManager>();
}

CDNSNameResolver::~CDNSNameResolver() {
    std::vector<P<IThread>> threads;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_pending.clear();
        threads.swap(m_threads);
    }
    // Every worker may be waiting, so all are woken.
    m_wake.notify_all();
    for (const P<IThread>& thread : threads) thread->join(0);
}

bool CDNSNameResolver::canResolve(const IURI& uri) {
    return uri.isScheme(String("dns"));
}

P<INetNameResolution> CDNSNameResolver::startResolve(const IURI& uri) {
    const std::string host = peru::win32::toUtf8(uri.getPath());
    // An empty name or one with a NUL gets an already finished resolution with no address, and
    // nothing is queued.
    if (!isLookupName(host)) return createObject<CFinishedNameResolution>(__FILE__, __LINE__, nullptr);
    P<CDNSLookup> lookup = createObject<CDNSLookup>(__FILE__, __LINE__, host);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.push_back(lookup);
        // The first call fills the pool up to THREAD_COUNT; later calls find it full and start
        // none.
        while (static_cast<int>(m_threads.size()) < THREAD_COUNT) {
            m_threads.push_back(getGlobalObject<IThreadManager>()->createThread(
                CRunCallback(this, &CDNSNameResolver::serveLookups, false)));
        }
    }
    // One lookup was queued, so waking one worker is enough; the notify comes after the lock is
    // released.
    m_wake.notify_one();
    return createObject<CDNSNameResolution>(__FILE__, __LINE__, lookup);
}

void CDNSNameResolver::serveLookups() {
    for (;;) {
        P<CDNSLookup> lookup;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // The predicate also covers spurious wakeups and a notify sent before this worker
            // began waiting.
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            // Stopping wins over queued work.
            if (m_stopping) return;
            lookup = m_pending.front();
            m_pending.pop_front();
        }
        // A lookup whose handle was released or cancelled while queued is skipped without any
        // network query.
        if (lookup->isCancelled()) continue;
        // getaddrinfo blocks, so it runs outside the lock; other workers and startResolve go on
        // meanwhile.
        lookup->finish(lookUp(lookup->getHost()));
    }
}

} // namespace peru::net::win32
