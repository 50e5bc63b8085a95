/*
 * Runs a timer through the process-wide TimerService. m_runKey is nonzero exactly while this timer
 * is registered, and start, stop and isRunning read and change it under m_stateLock. elapsed calls
 * the registered callbacks and afterwards stops a one-shot timer; the interval is handed to the
 * service when a run starts.
 */
#include "peru/win32/CTimer.h"

#include "TimerService.h"

namespace peru::win32 {

CTimer::CTimer() = default;

// Callbacks are cleared before the run is cancelled; stop does nothing if the timer was not
// running.
CTimer::~CTimer() {
    clearCallbacks();
    stop();
}

void CTimer::release() {
    TimerService& service = TimerService::instance();
    {
        std::lock_guard<std::mutex> guard(service.getLock());
        // The count test and forgetTimerLocked share the service lock, so the service drops this
        // timer before the last reference goes; other releases only decrement the count.
        if (getRefCount() > 1) {
            CObject::release();
            return;
        }
        service.forgetTimerLocked(this);
    }
    CObject::release();
}

void CTimer::setInterval(int32_t milliseconds) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_interval = milliseconds;
}

int32_t CTimer::getInterval() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_interval;
}

void CTimer::startOnce() {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_oneShot = true;
    }
    start();
}

void CTimer::start() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // A negative period is refused, as a waitable timer refuses it; the timer
    // then stays stopped instead of claiming to run.
    if (m_runKey != 0 || m_interval < 0) return;
    // The service receives the period here, so a later setInterval changes only the next start.
    m_runKey = TimerService::instance().start(this, static_cast<uint32_t>(m_interval), m_oneShot);
}

void CTimer::stop() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_runKey == 0) return;
    TimerService::instance().cancel(m_runKey);
    m_runKey = 0;
}

bool CTimer::isRunning() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_runKey != 0;
}

void CTimer::elapsed() {
    callCallbacks();
    bool oneShot;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        oneShot = m_oneShot;
    }
    // stop returns at once when m_runKey is 0, so this is harmless if a callback already stopped
    // the timer.
    if (oneShot) stop();
}

} // namespace peru::win32
