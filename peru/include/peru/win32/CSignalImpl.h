#pragma once
// A manual-reset signal over a mutex and a condition variable: set wakes
// every waiter and stays set until reset.

#include <condition_variable>
#include <mutex>

#include "peru/CObject.h"
#include "peru/ISignal.h"

namespace peru::win32 {

class CSignalImpl : public CObject, public ISignal {
public:
    CSignalImpl() = default;

    void set() override;
    void reset() override;
    bool isSet() override;
    bool wait(int64_t timeoutMilliseconds) override;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;  // guarded by m_lock
};

} // namespace peru::win32
