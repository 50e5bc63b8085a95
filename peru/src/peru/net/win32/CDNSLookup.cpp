/*
 * Keeps one lookup's outcome under a mutex so the caller's thread and the resolver thread can both
 * read and set it; cancel marks it finished with no address at once, and a later finish from the
 * resolver thread leaves that alone.
 */
#include "CDNSLookup.h"

namespace peru::net::win32 {

void CDNSLookup::cancel() {
    // Set before the lock, so a worker can see it through isCancelled without waiting for the
    // mutex.
    m_cancelled = true;
    std::lock_guard<std::mutex> lock(m_lock);
    m_finished = true;
    m_address = nullptr;
}

bool CDNSLookup::isFinished() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_finished;
}

P<INetAddress> CDNSLookup::getAddress() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_address;
}

void CDNSLookup::finish(const P<INetAddress>& address) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_cancelled) return;
    m_finished = true;
    m_address = address;
}

} // namespace peru::net::win32
