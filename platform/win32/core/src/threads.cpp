// Thread identity, the last error, the layer's clock, sleeping and
// asynchronous procedure calls.

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "ThreadQueue.h"

namespace {

// Each thread keeps its own last error, so SetLastError on one thread never changes what
// GetLastError returns on another.
thread_local DWORD t_lastError = 0;
// Zero means this thread's kernel id has not been fetched yet.
thread_local DWORD t_threadId = 0;

ULONGLONG monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec) / 1000000u;
}

// Optional replacement clock read by now(). Null means the monotonic clock in milliseconds.
std::atomic<win32core::TickSource> g_tickSource{nullptr};

} // namespace

namespace win32core {

ULONGLONG now() {
    TickSource source = g_tickSource.load();
    return source ? source() : monotonicMillis();
}

// The source is stored before the thread queues are woken, so any woken waiter already reads the
// new clock.
void setTickSource(TickSource source) {
    g_tickSource.store(source);
    wakeAllThreads();
}

void wakeAllThreads() { ThreadQueue::wakeAll(); }

BOOL queueUserAPC(PAPCFUNC function, DWORD threadId, ULONG_PTR data) {
    if (function == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller's own queue comes from current(), and other threads are looked up with find(). A
    // thread with no queue fails with ERROR_INVALID_THREAD_ID.
    auto queue = threadId == GetCurrentThreadId() ? ThreadQueue::current() : ThreadQueue::find(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->queueAPC(function, data);
    return TRUE;
}

int runAPCs() { return ThreadQueue::current()->runAPCs(); }

int getThreadQueueFd() { return ThreadQueue::current()->getFd(); }

void resetThreadQueueFd() { ThreadQueue::current()->resetFd(); }

} // namespace win32core

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = static_cast<DWORD>(syscall(SYS_gettid));
    return t_threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD errorCode) { t_lastError = errorCode; }

// Truncated to 32 bits, so it wraps after about 49.7 days of the clock.
DWORD GetTickCount() { return static_cast<DWORD>(win32core::now()); }

ULONGLONG GetTickCount64() { return win32core::now(); }

DWORD timeGetTime() { return static_cast<DWORD>(win32core::now()); }

// An alertable call runs pending APCs and returns WAIT_IO_COMPLETION before it checks the
// deadline. Otherwise it returns 0 once the monotonic deadline passes, waking in chunks: with 1200
// ms left the pause is 1 s plus 200,000,000 ns. INFINITE repeats hour-long pauses, or queue waits
// with timeout -1.
DWORD SleepEx(DWORD ms, BOOL alertable) {
    auto queue = win32core::ThreadQueue::current();
    // Sleeping follows real time even when the layer's clock is replaced.
    const ULONGLONG deadline = ms == INFINITE ? 0 : monotonicMillis() + ms;
    for (;;) {
        if (alertable && queue->hasAPCs()) {
            queue->runAPCs();
            return WAIT_IO_COMPLETION;
        }
        int timeout = -1;
        if (ms != INFINITE) {
            const ULONGLONG current = monotonicMillis();
            if (current >= deadline) return 0;
            timeout = static_cast<int>(deadline - current);
        }
        if (!alertable) {
            timespec pause{static_cast<time_t>(timeout / 1000), static_cast<long>(timeout % 1000) * 1000000L};
            if (ms == INFINITE) pause = timespec{3600, 0};
            nanosleep(&pause, nullptr);
            continue;
        }
        queue->wait(timeout);
    }
}

void Sleep(DWORD ms) { SleepEx(ms, FALSE); }
