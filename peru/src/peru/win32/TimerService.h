#pragma once
// The process-wide thread behind CTimer: keeps the due times of running
// timers in a min-heap by the clock of the Win32 layer and, when one is due,
// queues that timer's call on its starting thread, at most one at a time.

#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <vector>

#include <win32/types.h>

namespace peru::win32 {

class CTimer;

class TimerService {
public:
    static TimerService& instance();

    // Schedules ticks of the timer every intervalMs (one only when oneShot or
    // intervalMs is 0) for the calling thread. Returns the run's key, never 0.
    uint64_t start(CTimer* timer, uint32_t intervalMs, bool oneShot);
    // Ends a run; a tick of it already queued does nothing.
    void cancel(uint64_t runKey);

    // Guards the runs. The service takes references to timers only with it
    // held; CTimer drops its last reference after forgetTimerLocked.
    std::mutex& getLock() { return m_lock; }
    void forgetTimerLocked(const CTimer* timer);

private:
    struct Run {
        CTimer* timer;  // no reference: the run ends before the timer dies
        DWORD threadId;
        ULONGLONG due;
        uint32_t period;  // 0: no further tick after the first
        bool callPending = false;
        bool scheduled = true;
    };
    struct HeapItem {
        ULONGLONG due;
        uint64_t runKey;
        bool operator>(const HeapItem& other) const { return due > other.due; }
    };

    TimerService();
    void serve();
    // Queues the calls of due runs; returns the milliseconds to the next due
    // time, -1 when none is scheduled.
    int queueDueCalls();
    void pushLocked(uint64_t runKey, ULONGLONG due);
    void wake();
    void forgetThread(DWORD threadId);
    static void deliverTick(ULONG_PTR runKey);
    static void wakeUp(ULONG_PTR);

    friend struct StartingThreadMark;

    std::mutex m_lock;
    std::map<uint64_t, Run> m_runs;  // guarded by m_lock
    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<HeapItem>> m_dueTimes;  // guarded by m_lock
    uint64_t m_lastRunKey = 0;  // guarded by m_lock
    DWORD m_threadId = 0;       // guarded by m_lock
};

} // namespace peru::win32
