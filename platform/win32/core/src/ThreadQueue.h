#pragma once
// The message queue of one thread: posted messages, the quit flag, the
// thread's timers and its queued asynchronous procedure calls, behind one
// epoll descriptor that becomes readable when something arrives (an eventfd
// for posts and calls, a timerfd armed to the earliest timer due).

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <win32/winbase.h>
#include <win32/winuser.h>

namespace win32core {

// Which messages a Peek or Get asks for.
struct MessageFilter {
    enum class Windows { All, ThreadOnly, One };
    Windows windows = Windows::All;
    HWND window = nullptr;
    UINT first = 0;
    UINT last = 0;

    bool matchesNumber(UINT message) const;
    bool matches(const MSG& message) const;
};

class ThreadQueue {
public:
    // Windows allows this many posted messages per queue before posting fails.
    static constexpr size_t POSTED_MESSAGE_LIMIT = 10000;

    explicit ThreadQueue(DWORD threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // The calling thread's queue, made on first use.
    static std::shared_ptr<ThreadQueue> current();
    // The queue of a thread, or null when the thread has none.
    static std::shared_ptr<ThreadQueue> find(DWORD threadId);
    static void wakeAll();

    DWORD getThreadId() const { return m_threadId; }
    int getFd() const { return m_epollFd; }

    // Any thread. False when the queue is full.
    bool post(const MSG& message);
    void postQuit(int exitCode);
    void wake();

    // Owner thread only. Posted messages first, then WM_QUIT, then one
    // WM_TIMER for a due timer.
    bool peek(MSG& message, const MessageFilter& filter, bool remove);
    // Blocks until something may have arrived or timeoutMs (-1: no limit)
    // passed; timers are looked at again by the next peek.
    void wait(int timeoutMs);

    UINT_PTR setTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC procedure);
    bool killTimer(HWND window, UINT_PTR timerId);
    bool hasTimerProcedure(TIMERPROC procedure);
    // Drops the window's timers and the messages posted to it.
    void forgetWindow(HWND window);

    void queueAPC(PAPCFUNC function, ULONG_PTR data);
    bool hasAPCs();
    int runAPCs();

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        UINT interval;
        ULONGLONG due;
        TIMERPROC procedure;
    };
    struct APC {
        PAPCFUNC function;
        ULONG_PTR data;
    };

    bool takeTimerLocked(MSG& message, const MessageFilter& filter, bool remove, ULONGLONG now);
    void armTimerFdLocked();
    void drainFds();

    const DWORD m_threadId;
    int m_epollFd = -1;
    int m_eventFd = -1;
    int m_timerFd = -1;

    std::mutex m_lock;
    std::deque<MSG> m_posted;        // guarded by m_lock
    bool m_quitPosted = false;       // guarded by m_lock
    int m_quitCode = 0;              // guarded by m_lock
    std::vector<Timer> m_timers;     // guarded by m_lock
    UINT_PTR m_nextThreadTimerId = 0x7FFF0000;  // guarded by m_lock
    std::deque<APC> m_apcs;          // guarded by m_lock
};

ULONGLONG now();

} // namespace win32core
