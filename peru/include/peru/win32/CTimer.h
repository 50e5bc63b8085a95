#pragma once
// The timer of ITimer: a run of the process's timer service, whose ticks are
// queued as calls on the starting thread, at most one waiting at a time, so a
// thread that falls behind gets one tick for the periods it missed.

#include <cstdint>
#include <mutex>

#include "peru/CObject.h"
#include "peru/ITimer.h"

namespace peru::win32 {

class TimerService;

class CTimer : public CObject, public ITimer {
public:
    CTimer();
    ~CTimer() override;

    // The last reference is dropped only after the timer service forgot the
    // timer, so no tick can reach a timer that is being destroyed.
    void release() override;

    void setInterval(int32_t milliseconds) override;
    int32_t getInterval() override;
    void startOnce() override;
    void start() override;
    void stop() override;
    bool isRunning() override;

private:
    friend class TimerService;
    // One tick, on the starting thread.
    void elapsed();

    std::mutex m_stateLock;
    uint64_t m_runKey = 0;     // guarded by m_stateLock; 0 while stopped
    int32_t m_interval = 1000; // guarded by m_stateLock
    bool m_oneShot = false;    // guarded by m_stateLock
};

} // namespace peru::win32
