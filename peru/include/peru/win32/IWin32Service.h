#pragma once
// One system service controlled by its name. States are the service control
// numbers: 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue
// pending, 6 pause pending, 7 paused; 0 when the state could not be read.

#include <cstdint>

#include "peru/IBase.h"

namespace peru::win32 {

class IWin32Service : public virtual IBase {
public:
    // True when the service ends up running.
    virtual bool start() = 0;
    // Stops the service and its active dependants; true when it ends up stopped.
    virtual bool stop() = 0;
    // With wait, pending states are waited out for up to max(timeout, 1000) ms.
    virtual int32_t getState(bool wait, uint32_t timeoutMilliseconds) = 0;
    // 0 unknown, 1 not stopped, 2 stopped.
    virtual int32_t getRunState() = 0;
    // 0 unknown, 1 stopped, 2 not stopped.
    virtual int32_t getStopState() = 0;
    // The system error code of the last failure; successes leave it alone.
    virtual int32_t getLastError() = 0;
};

} // namespace peru::win32
