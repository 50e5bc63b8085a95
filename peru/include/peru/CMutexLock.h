#pragma once
// Scoped lock over an IMutex: locks on construction, unlocks on destruction.
// The mutex must not be null.

#include "peru/IMutex.h"
#include "peru/P.h"

namespace peru {

class CMutexLock {
public:
    explicit CMutexLock(const P<IMutex>& mutex) : m_mutex(mutex) { m_mutex->lock(); }
    ~CMutexLock() {
        m_mutex->unlock();
        m_mutex = nullptr;
    }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

private:
    P<IMutex> m_mutex;
};

} // namespace peru
