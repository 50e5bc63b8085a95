#pragma once
// Watches the keyboard for the key triggers registered with it. It is fed
// with key-down and key-up events (or, when it polls the keyboard, asks the
// keyboard manager which keys are down) and is a worker polled every 50 ms.
// A trigger fires when its last combination is reached, each step within
// the trigger's time-out of the last moment the previous step was held; a
// one-step trigger fires once per press. Callbacks run after the lock is
// released, on the thread that ran the poll, and may add or remove triggers.

#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/IKeyTrigger.h"
#include "peru/IKeyboardManager.h"
#include "peru/IMutex.h"
#include "peru/ITimeManager.h"
#include "peru/IWorker.h"
#include "peru/P.h"
#include "peru/TSimpleArray.h"

namespace peru {

class CKeyTriggerManager : public CObject, public IWorker {
public:
    // Uses the process-wide keyboard and time managers.
    explicit CKeyTriggerManager(bool pollsKeyboard);
    // With the given keyboard and clock, for hosts and tests that supply
    // their own.
    CKeyTriggerManager(bool pollsKeyboard, const P<IKeyboardManager>& keyboard,
                       const P<ITimeManager>& timeManager);
    ~CKeyTriggerManager() override;

    void addTrigger(const P<IKeyTrigger>& trigger);
    // Removes the newest registration of the trigger; no effect when absent.
    void removeTrigger(IKeyTrigger* trigger);
    void keyDown(int key);
    void keyUp(int key);
    // Forgets the keys that are down and the progress of every trigger.
    void reset();

    void doWork() override;
    int getInterval() override;
    void addManager(IWorkerManager* manager) override;
    void removeManager(IWorkerManager* manager) override;

private:
    struct TriggerRecord {
        P<IKeyTrigger> trigger;
        int step = 0;        // combinations of the sequence already matched
        bool fired = false;  // fired and not yet re-armed
        int64_t stamp = 0;   // ms: last step, or last moment the step was held
    };
    struct DownKey {
        int key = 0;
        int count = 0;
    };

    void poll();
    void advance(TriggerRecord& record, int length, int64_t time,
                 std::vector<P<IKeyTrigger>>& fired);
    bool matches(IKeyCombination* combination) const;
    bool isPressed(int key) const;
    int indexOfDownKey(int key) const;
    int64_t now() const;

    TSimpleArray<TriggerRecord*> m_triggers{10};  // guarded by m_lock
    P<IMutex> m_lock;
    bool m_pollsKeyboard;
    TSimpleArray<DownKey> m_downKeys{10};  // guarded by m_lock
    P<IKeyboardManager> m_keyboard;
    P<ITimeManager> m_timeManager;
};

} // namespace peru
