#pragma once
// A periodic or one-shot timer whose callbacks run on the thread that started
// it, at that thread's alertable waits (SleepEx with alertable set, an
// alertable yield, the GUI's drain of queued calls). Made by ITimerManager.

#include <cstdint>
#include <functional>
#include <vector>

#include "peru/IBase.h"
#include "peru/IMutex.h"
#include "peru/P.h"

namespace peru {

class ITimer : public virtual IBase {
public:
    using Callback = std::function<void(ITimer& timer)>;

    // Takes effect at the next start.
    virtual void setInterval(int32_t milliseconds) = 0;
    virtual int32_t getInterval() = 0;
    // Makes the timer one-shot for good, then starts it.
    virtual void startOnce() = 0;
    // The first tick comes one interval after the start; later ticks follow
    // at that period. Does nothing while the timer runs.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() = 0;

    // Appends a callback, called on every tick after those added before it;
    // returns its identifier. Allowed inside a callback.
    int32_t addCallback(Callback callback);
    // False when no callback has that identifier.
    bool removeCallback(int32_t callbackId);

protected:
    ITimer();
    ~ITimer() override;

    // One tick: every callback in list order, with the list's mutex held. A
    // callback added during the tick is first called on the next one.
    void callCallbacks();
    void clearCallbacks();

private:
    struct CallbackEntry {
        int32_t id;
        Callback callback;
    };

    std::vector<CallbackEntry> m_callbacks;  // guarded by m_callbackMutex
    P<IMutex> m_callbackMutex;
};

} // namespace peru
