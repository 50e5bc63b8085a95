#pragma once
// A running framework thread. It cannot be stopped from outside: its body
// polls a stop signal of its owner, and the owner then joins it.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IThread : public virtual IBase {
public:
    // Waits until the body has returned (0 = no limit; negative values also
    // wait without limit) and returns true; throws CError "timeout for
    // thread join reached" on time-out, leaving the thread running.
    virtual bool join(int32_t timeoutMilliseconds) = 0;
    // Level 0 (idle) to 6 (time critical); 3 and any value outside 0 to 6
    // is normal.
    virtual void setPriority(int32_t level) = 0;
    virtual int64_t getThreadId() = 0;
};

} // namespace peru
