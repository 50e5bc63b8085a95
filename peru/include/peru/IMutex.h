#pragma once
// A recursive lock: the owning thread may lock it again, and each lock needs
// one unlock by the same thread.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IMutex : public virtual IBase {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // One attempt within the time-out; true when the calling thread now owns
    // the mutex. A mutex of the process never waits, whatever the time-out.
    virtual bool tryLock(int32_t timeoutMilliseconds) = 0;
};

// A new recursive mutex, made by the platform's mutex factory.
P<IMutex> createMutex();

} // namespace peru
