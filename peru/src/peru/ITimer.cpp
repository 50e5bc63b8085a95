#include "peru/ITimer.h"

#include <atomic>

#include "peru/CMutexLock.h"

namespace peru {

namespace {

std::atomic<int32_t> g_lastCallbackId{0};

} // namespace

ITimer::ITimer() : m_callbackMutex(createMutex()) {}

ITimer::~ITimer() = default;

int32_t ITimer::addCallback(Callback callback) {
    const int32_t id = ++g_lastCallbackId;
    CMutexLock lock(m_callbackMutex);
    m_callbacks.push_back(CallbackEntry{id, std::move(callback)});
    return id;
}

bool ITimer::removeCallback(int32_t callbackId) {
    CMutexLock lock(m_callbackMutex);
    for (auto it = m_callbacks.begin(); it != m_callbacks.end(); ++it) {
        if (it->id != callbackId) continue;
        m_callbacks.erase(it);
        return true;
    }
    return false;
}

void ITimer::callCallbacks() {
    CMutexLock lock(m_callbackMutex);
    // Callbacks may add or remove entries, themselves included: walk the ids
    // present when the tick began and call a copy of each entry still there.
    std::vector<int32_t> ids;
    ids.reserve(m_callbacks.size());
    for (const CallbackEntry& entry : m_callbacks) ids.push_back(entry.id);
    for (const int32_t id : ids) {
        Callback callback;
        for (const CallbackEntry& entry : m_callbacks) {
            if (entry.id == id) callback = entry.callback;
        }
        if (callback) callback(*this);
    }
}

void ITimer::clearCallbacks() {
    std::vector<CallbackEntry> dropped;
    {
        CMutexLock lock(m_callbackMutex);
        dropped.swap(m_callbacks);
    }
}

} // namespace peru
