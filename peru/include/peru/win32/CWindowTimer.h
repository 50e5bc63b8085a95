#pragma once
// A periodic timer on a message window: the window's timer messages become
// onTimer calls of the listeners on the window's thread. A backlog of periods
// (a busy thread) gives one tick, not one per period.

#include <cstdint>

#include "peru/P.h"
#include "peru/TFrailArray.h"
#include "peru/win32/CMessageWindow.h"

namespace peru::win32 {

class CWindowTimer : public CMessageWindow {
public:
    class ITimerListener : public virtual IBase {
    public:
        virtual void onTimer(CWindowTimer* timer) = 0;
    };

    // The identifier this class asks of the window layer for its timer.
    static constexpr UINT_PTR TIMER_ID = 17;

    // An interval of 0 leaves it unset; a negative one throws CInvalidArgError.
    explicit CWindowTimer(HWND owner = nullptr, int32_t interval = 0);
    ~CWindowTimer() override;

    // Keeps a reference to the listener until it is removed.
    void addTimerListener(ITimerListener* listener);
    void addFrailTimerListener(ITimerListener* listener);
    void removeTimerListener(ITimerListener* listener);

    bool isRunning() const { return m_timerId != 0; }
    int32_t getInterval() const { return m_interval; }
    // Throws CInvalidArgError for 0 or less; restarts a running timer.
    void setInterval(int32_t interval);
    void start();
    // Kills the timer and drops ticks still queued for the window.
    void stop();

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void removeQueuedTicks();

    int32_t m_interval = 0;
    UINT_PTR m_timerId = 0;
    TFrailArray<ITimerListener> m_timerListeners;
};

P<CWindowTimer> createWindowTimer(HWND owner);

} // namespace peru::win32
