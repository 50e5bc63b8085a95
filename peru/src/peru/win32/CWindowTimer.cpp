/*
 * Drives a repeating tick from Win32 WM_TIMER messages sent to a message window and passes each
 * tick to the registered listeners. start always stops first, so at most one Win32 timer under
 * TIMER_ID exists at a time. stop kills that timer and also drains WM_TIMER messages already
 * queued for the window. windowProc ignores any tick whose id is not the live timer id.
 */
#include "peru/win32/CWindowTimer.h"

#include <typeinfo>

#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"

namespace peru::win32 {

namespace {

const char* const INTERVAL_ARGUMENT_TEXT = "window timer intervals have to be >=0";

} // namespace

CWindowTimer::CWindowTimer(HWND owner, int32_t interval) : CMessageWindow(owner) {
    if (interval < 0) {
        throw CInvalidArgError(String("CWindowTimer"), String(INTERVAL_ARGUMENT_TEXT), nullptr,
                               &typeid(CWindowTimer));
    }
    m_interval = interval;
}

CWindowTimer::~CWindowTimer() {
    stop();
    destroyWindow();
}

void CWindowTimer::addTimerListener(ITimerListener* listener) { m_timerListeners.add(listener, true); }

void CWindowTimer::addFrailTimerListener(ITimerListener* listener) { m_timerListeners.add(listener, false); }

void CWindowTimer::removeTimerListener(ITimerListener* listener) { m_timerListeners.remove(listener); }

void CWindowTimer::setInterval(int32_t interval) {
    if (interval <= 0) {
        throw CInvalidArgError(String("setInterval"), String(INTERVAL_ARGUMENT_TEXT), this);
    }
    m_interval = interval;
    // Restarting is how a running timer picks up the new interval; start kills the old Win32 timer
    // before setting a new one.
    if (isRunning()) start();
}

void CWindowTimer::start() {
    stop();
    // SetTimer returns 0 on failure; m_timerId then stays 0, and windowProc drops every WM_TIMER
    // that arrives.
    m_timerId = SetTimer(getWindowHandle(), TIMER_ID, static_cast<UINT>(m_interval), nullptr);
}

void CWindowTimer::stop() {
    if (m_timerId != 0) KillTimer(getWindowHandle(), m_timerId);
    m_timerId = 0;
    removeQueuedTicks();
}

void CWindowTimer::removeQueuedTicks() {
    HWND window = getWindowHandle();
    if (!window) return;
    MSG message;
    // Removes every WM_TIMER message queued for this window; the loop body is empty because only
    // the removal matters.
    while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

LRESULT CWindowTimer::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return CMessageWindow::windowProc(message, wParam, lParam);
    // Ticks that arrive after stop, or that carry another id, are dropped here.
    if (m_timerId == 0 || wParam != m_timerId) return 0;
    // Draining the queued ticks first turns a backlog of ticks into this single notification.
    removeQueuedTicks();
    // A listener may release the last reference to this timer.
    P<CWindowTimer> keepAlive(this);
    m_timerListeners.notify([this](ITimerListener* listener) { listener->onTimer(this); });
    return 0;
}

P<CWindowTimer> createWindowTimer(HWND owner) { return createObject<CWindowTimer>(__FILE__, __LINE__, owner, 0); }

} // namespace peru::win32
