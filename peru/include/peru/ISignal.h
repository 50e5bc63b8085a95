#pragma once
// A manual-reset flag that threads set and wait on: once set it stays set for
// every waiter until it is reset; waiting never clears it.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class ISignal : public virtual IBase {
public:
    virtual void set() = 0;
    virtual void reset() = 0;
    // wait(0): never blocks.
    virtual bool isSet() = 0;
    // True when the signal is set within the time-out. Only the low 32 bits
    // of the time-out count, so -1 waits without limit.
    virtual bool wait(int64_t timeoutMilliseconds) = 0;
};

} // namespace peru
