#pragma once
// A recursive mutex of the process (a critical section on Windows).

#include <mutex>

#include "peru/CObject.h"
#include "peru/IMutex.h"

namespace peru::win32 {

class CMutexImpl : public CObject, public IMutex {
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }
    bool tryLock(int32_t) override { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

} // namespace peru::win32
