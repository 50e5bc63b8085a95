/*
 * Runs one detached thread that waits on an epoll set of process pidfds. watch registers a pidfd
 * for a single readiness event, carrying the wrapper pointer as event data. run turns each event
 * back into its instance and frees the wrapper. For a CProcess, it then removes the descriptor
 * from the set and calls processEnded.
 */
#include "ProcessWatcher.h"

#include <cerrno>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>

#include "peru/IInstanceWrapper.h"
#include "peru/P.h"
#include "peru/win32/CProcess.h"
#include "peru/win32/win32Errors.h"

namespace peru::win32 {

ProcessWatcher& ProcessWatcher::instance() {
    // Never destroyed: its thread may still wait while static objects go.
    static ProcessWatcher* watcher = new ProcessWatcher();
    return *watcher;
}

ProcessWatcher::ProcessWatcher() {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) throwErrnoError(errno, String("Error creating the process watcher (%ERRORDESC%)."));
    // The thread is detached and the watcher is never destroyed, so the captured this stays valid.
    std::thread([this] { run(); }).detach();
}

void ProcessWatcher::watch(int pidfd, IInstanceWrapper* wrapper) {
    epoll_event event{};
    // EPOLLONESHOT disarms the pidfd after its first report, so each process end is delivered
    // once.
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = wrapper;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, pidfd, &event) != 0) {
        const int error = errno;
        // The wrapper is freed before throwing, because no event will ever carry it.
        delete wrapper;
        throwErrnoError(error, String("Error watching the process (%ERRORDESC%)."));
    }
}

void ProcessWatcher::run() {
    epoll_event events[16];
    for (;;) {
        const int count = epoll_wait(m_epoll, events, 16, -1);
        for (int i = 0; i < count; ++i) {
            auto* wrapper = static_cast<IInstanceWrapper*>(events[i].data.ptr);
            // The reference is taken before the wrapper is deleted, which keeps the object alive
            // through processEnded.
            P<IBase> object(wrapper->getInstance());
            delete wrapper;
            if (auto* process = dynamic_cast<CProcess*>(object.get())) {
                // The descriptor is found through getHandle; an instance that is not a CProcess
                // leaves its disarmed pidfd in the set.
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, process->getHandle(), nullptr);
                process->processEnded();
            }
        }
    }
}

} // namespace peru::win32
