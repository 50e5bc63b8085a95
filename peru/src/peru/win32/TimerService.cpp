#include "TimerService.h"

#include <poll.h>

#include <climits>
#include <thread>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

#include "peru/P.h"
#include "peru/win32/CTimer.h"

namespace peru::win32 {

// Lives on every thread that started a timer. When the thread ends its runs
// stop being served: nothing can call back there any more, and a later thread
// that gets the same id must not receive them.
struct StartingThreadMark {
    bool used = false;
    ~StartingThreadMark() {
        if (used) TimerService::instance().forgetThread(GetCurrentThreadId());
    }
};

namespace {

thread_local StartingThreadMark t_startingThread;

} // namespace

TimerService& TimerService::instance() {
    // Leaked on purpose: timers may be stopped while static objects are
    // destroyed, and the serving thread runs until the process ends.
    static TimerService* service = new TimerService;
    return *service;
}

TimerService::TimerService() {
    std::thread([this] { serve(); }).detach();
}

uint64_t TimerService::start(CTimer* timer, uint32_t intervalMs, bool oneShot) {
    // The starting thread needs a queue for the calls to reach it.
    win32core::getThreadQueueFd();
    t_startingThread.used = true;
    uint64_t runKey;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        runKey = ++m_lastRunKey;
        const ULONGLONG due = GetTickCount64() + intervalMs;
        m_runs.emplace(runKey, Run{timer, GetCurrentThreadId(), due, oneShot ? 0 : intervalMs});
        pushLocked(runKey, due);
    }
    wake();
    return runKey;
}

void TimerService::cancel(uint64_t runKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_runs.erase(runKey);
}

void TimerService::forgetTimerLocked(const CTimer* timer) {
    std::erase_if(m_runs, [timer](const auto& entry) { return entry.second.timer == timer; });
}

void TimerService::forgetThread(DWORD threadId) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_runs) {
        if (entry.second.threadId == threadId) entry.second.scheduled = false;
    }
}

void TimerService::pushLocked(uint64_t runKey, ULONGLONG due) {
    // Cancelled runs leave their items behind; rebuild before they pile up.
    if (m_dueTimes.size() > 2 * m_runs.size() + 64) {
        decltype(m_dueTimes) live;
        for (const auto& entry : m_runs) {
            if (entry.second.scheduled) live.push(HeapItem{entry.second.due, entry.first});
        }
        m_dueTimes.swap(live);
        if (m_runs.count(runKey) != 0) return;
    }
    m_dueTimes.push(HeapItem{due, runKey});
}

void TimerService::wake() {
    DWORD threadId;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        threadId = m_threadId;
    }
    // Before the thread has its queue there is nothing to wake: it looks at
    // the runs first thing.
    if (threadId != 0) win32core::queueUserAPC(&TimerService::wakeUp, threadId, 0);
}

void TimerService::wakeUp(ULONG_PTR) {}

void TimerService::serve() {
    // Waiting on the thread's own queue also wakes this thread when a test
    // steps the layer's clock (win32core::wakeAllThreads).
    const int queueFd = win32core::getThreadQueueFd();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_threadId = GetCurrentThreadId();
    }
    for (;;) {
        const int timeoutMs = queueDueCalls();
        pollfd wait{queueFd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) > 0) {
            WaitMessage();  // returns at once and empties the wake-up descriptors
            win32core::runAPCs();
        }
    }
}

int TimerService::queueDueCalls() {
    std::lock_guard<std::mutex> guard(m_lock);
    const ULONGLONG now = GetTickCount64();
    while (!m_dueTimes.empty() && m_dueTimes.top().due <= now) {
        const HeapItem item = m_dueTimes.top();
        m_dueTimes.pop();
        auto found = m_runs.find(item.runKey);
        if (found == m_runs.end()) continue;
        Run& run = found->second;
        if (!run.scheduled || run.due != item.due) continue;
        if (!run.callPending) {
            run.callPending = win32core::queueUserAPC(&TimerService::deliverTick, run.threadId, item.runKey);
            if (!run.callPending) {
                run.scheduled = false;  // the starting thread has ended
                continue;
            }
        }
        if (run.period == 0) {
            run.scheduled = false;
            continue;
        }
        // A thread that fell behind gets one call for all the periods it
        // missed, and the next tick stays on the period's grid.
        run.due += run.period * ((now - run.due) / run.period + 1);
        pushLocked(item.runKey, run.due);
    }
    if (m_dueTimes.empty()) return -1;
    const ULONGLONG next = m_dueTimes.top().due;
    return next <= now ? 0 : static_cast<int>(std::min<ULONGLONG>(next - now, INT_MAX));
}

void TimerService::deliverTick(ULONG_PTR runKey) {
    TimerService& service = instance();
    P<CTimer> timer;
    {
        std::lock_guard<std::mutex> guard(service.m_lock);
        auto found = service.m_runs.find(runKey);
        if (found == service.m_runs.end()) return;
        found->second.callPending = false;
        timer = found->second.timer;
    }
    timer->elapsed();
}

} // namespace peru::win32
