#pragma once
// The one thread that waits for started processes to end: an epoll set of
// their pidfds. When one reports the end, the watcher takes the process out
// of its context wrapper (giving back the wrapper's reference afterwards)
// and lets it reap itself and run its end callbacks.

#include <mutex>

namespace peru {
class IInstanceWrapper;
}

namespace peru::win32 {

class ProcessWatcher {
public:
    // The process-wide watcher; its thread starts on first use and runs until
    // the process exits.
    static ProcessWatcher& instance();

    // Watches the pidfd once; the watcher owns the wrapper from now on, also
    // when this throws.
    void watch(int pidfd, IInstanceWrapper* wrapper);

private:
    ProcessWatcher();
    [[noreturn]] void run();

    int m_epoll = -1;
};

} // namespace peru::win32
