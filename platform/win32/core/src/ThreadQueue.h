#pragma once
// The message queue of one thread: messages sent from other threads, posted
// messages (some with an owned payload), input, the quit flag, the thread's
// timers and its queued asynchronous procedure calls, behind one epoll
// descriptor that becomes readable when something arrives (an eventfd for
// posts, sends and calls, a timerfd armed to the earliest timer due).

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

namespace win32core {

// Which messages a Peek or Get asks for.
struct MessageFilter {
    enum class Windows { All, ThreadOnly, Some };
    Windows windows = Windows::All;
    // For Some: the filter window and its descendants.
    std::vector<HWND> targets;
    UINT first = 0;
    UINT last = 0;

    bool matchesNumber(UINT message) const;
    bool matchesWindow(HWND window) const;
    bool matches(const MSG& message) const;
};

class ThreadQueue;

// A SendMessageW from another thread, waiting for the target thread to serve it.
struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    DWORD error = 0;
    std::atomic<bool> done{false};
    std::weak_ptr<ThreadQueue> sender;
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

    // Any thread. False when the queue is full (the payload is not kept).
    bool post(const MSG& message, std::shared_ptr<MessagePayload> payload = nullptr);
    void postInput(const MSG& message);
    void postQuit(int exitCode);
    // False when the thread has ended.
    bool pushSent(const std::shared_ptr<SentMessage>& sent);
    void wake();

    // Owner thread only, in the order GetMessageW looks: sent messages are
    // served before any of these.
    std::shared_ptr<SentMessage> popSent();
    bool takePosted(MSG& message, const MessageFilter& filter, bool remove,
                    std::shared_ptr<MessagePayload>* payload);
    bool takeQuit(MSG& message, const MessageFilter& filter, bool remove);
    bool takeInput(MSG& message, const MessageFilter& filter, bool remove);
    // One WM_TIMER for a due timer; however many periods went by, the next
    // tick is one period away.
    bool takeTimer(MSG& message, const MessageFilter& filter, bool remove);
    // Blocks until something may have arrived or timeoutMs (-1: no limit)
    // passed; timers are looked at again by the next take.
    void wait(int timeoutMs);
    // Owner thread: the descriptor turns unreadable until the next arrival.
    void resetFd() { drainFds(); }

    UINT_PTR setTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC procedure);
    bool killTimer(HWND window, UINT_PTR timerId);
    bool hasTimerProcedure(TIMERPROC procedure);
    // Drops the window's timers and the messages posted to it.
    void forgetWindow(HWND window);
    // The thread is ending: every waiting sender gets a failure.
    void abandonSentMessages();

    void queueAPC(PAPCFUNC function, ULONG_PTR data);
    bool hasAPCs();
    int runAPCs();

    // Payloads of messages this thread has taken (owner thread only).
    struct TakenPayload {
        std::shared_ptr<MessagePayload> payload;
        int dispatchLevel;
        bool dispatching;
    };
    std::vector<TakenPayload>& takenPayloads() { return m_taken; }

private:
    struct Posted {
        MSG message;
        std::shared_ptr<MessagePayload> payload;
    };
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

    void armTimerFdLocked();
    void drainFds();

    const DWORD m_threadId;
    int m_epollFd = -1;
    int m_eventFd = -1;
    int m_timerFd = -1;

    std::mutex m_lock;
    std::deque<Posted> m_posted;                     // guarded by m_lock
    std::deque<MSG> m_input;                         // guarded by m_lock
    std::deque<std::shared_ptr<SentMessage>> m_sent; // guarded by m_lock
    bool m_ended = false;                            // guarded by m_lock
    bool m_quitPosted = false;                       // guarded by m_lock
    int m_quitCode = 0;                              // guarded by m_lock
    std::vector<Timer> m_timers;                     // guarded by m_lock
    UINT_PTR m_nextThreadTimerId = 0x7FFF0000;       // guarded by m_lock
    std::deque<APC> m_apcs;                          // guarded by m_lock
    std::vector<TakenPayload> m_taken;               // owner thread only
};

ULONGLONG now();

} // namespace win32core
