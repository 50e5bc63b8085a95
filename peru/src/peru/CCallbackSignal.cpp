/*
 * Keeps a list of callbacks, each tied to an owner reference, and runs them all when emit is
 * called. connect hands out increasing ids, and the disconnect methods remove entries by id, by
 * owner or all at once. One mutex guards the list and the id counter. Each method that removes
 * entries moves them into a local first, so owner references are released only after the lock is
 * dropped. emit also calls the callbacks outside the lock.
 */
#include "peru/CCallbackSignal.h"

#include <algorithm>

namespace peru {

CCallbackSignal::CCallbackSignal() = default;

CCallbackSignal::~CCallbackSignal() { disconnectAll(); }

int CCallbackSignal::connect(IBase* owner, bool keepOwner, Callback callback) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Ids come from a counter that only grows, so an id is not handed out twice by one signal,
    // even after its connection is removed.
    const int id = m_nextId++;
    m_connections.push_back(Connection{id, PFrail<IBase>(owner, keepOwner), std::move(callback)});
    return id;
}

bool CCallbackSignal::disconnect(int connectionId) {
    Connection removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                  [connectionId](const Connection& c) { return c.id == connectionId; });
        if (found == m_connections.end()) return false;
        removed = std::move(*found);
        m_connections.erase(found);
    }
    // The owner's reference goes here, outside the lock: releasing it may
    // destroy an owner that disconnects itself.
    return true;
}

int CCallbackSignal::disconnectOwner(const IBase* owner) {
    // Entries collected here are destroyed when the function returns, after the lock is released,
    // for the same reason as in disconnect.
    std::vector<Connection> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Owners are matched by address, so every connection made with this owner is removed,
            // and the count of them is returned.
            if (it->owner.get() == owner) {
                removed.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    return static_cast<int>(removed.size());
}

void CCallbackSignal::disconnectAll() {
    std::vector<Connection> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping empties the list under the lock; the old entries and their owner references are
        // released outside it.
        removed.swap(m_connections);
    }
}

int CCallbackSignal::getConnectionCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_connections.size());
}

void CCallbackSignal::emit() const {
    // Callbacks run on a copy of the list, so a callback may connect or disconnect without
    // deadlocking. A connection removed during this emit still runs from the copy.
    std::vector<Connection> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        snapshot = m_connections;
    }
    for (const Connection& connection : snapshot) {
        if (connection.callback) connection.callback();
    }
}

} // namespace peru
