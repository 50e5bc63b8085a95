#pragma once
// A recursive mutex of the process: the owning thread may lock it again.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IMutex : public virtual IBase {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool tryLock() = 0;
};

// A new recursive mutex, made by the platform's mutex factory.
P<IMutex> createMutex();

} // namespace peru
