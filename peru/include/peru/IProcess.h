#pragma once
// A program started through the process manager. The object watches the
// process until it ends and may outlive it; releasing it never ends the
// process.

#include <cstdint>
#include <functional>

#include "peru/IBase.h"

namespace peru {

class IProcess : public virtual IBase {
public:
    // Called once, on the process watcher's thread, when the process ends.
    using EndCallback = std::function<void(IProcess*)>;

    // -1 without a process.
    virtual int32_t getProcessId() = 0;
    virtual bool isFinished() = 0;
    // -1 while the process runs.
    virtual int32_t getExitCode() = 0;
    // Ends the process with exit code 0 and waits up to the time (-1: no
    // limit) for it to be gone: 0 when it ended, 258 when it is still there.
    virtual int32_t terminate(int32_t milliseconds) = 0;
    // Levels -20 idle, -10 below normal, 0 normal, 10 above normal, 20 high,
    // 30 realtime; other levels are normal.
    virtual bool setPriority(int32_t level) = 0;
    virtual int32_t getPriority() = 0;
    // Appends a callback; callbacks run in the order they were added, under
    // the process's own lock, so one must not wait for a thread that needs
    // it. A callback added after the end has been reported runs at once.
    virtual void addEndCallback(EndCallback callback) = 0;
};

} // namespace peru
