/*
 * A manual-reset signal on a mutex and a condition variable: set() wakes every waiter, and the
 * signal stays set until reset().
 */
#include "peru/win32/CSignalImpl.h"

#include <chrono>

namespace peru::win32 {

namespace {

// The Windows wait value that means "no limit".
constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

} // namespace

void CSignalImpl::set() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
    }
    m_changed.notify_all();
}

void CSignalImpl::reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = false;
}

bool CSignalImpl::isSet() { return wait(0); }

bool CSignalImpl::wait(int64_t timeoutMilliseconds) {
    // A timeout of -1 becomes INFINITE_WAIT and waits without limit; 0 checks without blocking,
    // which is what isSet uses.
    const uint32_t timeout = static_cast<uint32_t>(timeoutMilliseconds);
    std::unique_lock<std::mutex> guard(m_lock);
    if (timeout == INFINITE_WAIT) {
        m_changed.wait(guard, [this] { return m_set; });
        return true;
    }
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeout), [this] { return m_set; });
}

} // namespace peru::win32
