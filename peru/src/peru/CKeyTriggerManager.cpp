/*
 * Tracks registered key triggers and moves each one through its ordered key combinations when keys
 * change or a worker tick arrives. Key state comes from the keyboard manager when polling is on,
 * and otherwise from keys reported through keyDown and keyUp. Each TriggerRecord holds the current
 * step, the time of the last progress and a fired flag. poll works under the mutex: it resets
 * disabled or timed-out records and advances the rest. Only after unlocking does it run the
 * callbacks of triggers that completed.
 */
#include "peru/CKeyTriggerManager.h"

#include <vector>

#include "peru/CKeyTriggerCallbackList.h"
#include "peru/CMutexLock.h"

namespace peru {

namespace {

// Worker interval returned by getInterval; each tick calls doWork, which polls.
constexpr int POLL_INTERVAL = 50;

} // namespace

CKeyTriggerManager::CKeyTriggerManager(bool pollsKeyboard)
    : CKeyTriggerManager(pollsKeyboard, getKeyboardManager(), getTimeManager()) {}

CKeyTriggerManager::CKeyTriggerManager(bool pollsKeyboard, const P<IKeyboardManager>& keyboard,
                                       const P<ITimeManager>& timeManager)
    : m_lock(createMutex()),
      m_pollsKeyboard(pollsKeyboard),
      m_keyboard(keyboard),
      m_timeManager(timeManager) {}

CKeyTriggerManager::~CKeyTriggerManager() {
    // Records are raw pointers owned by the manager and freed here and in removeTrigger.
    for (int i = 0; i < m_triggers.getCount(); ++i) delete m_triggers[i];
}

int64_t CKeyTriggerManager::now() const {
    return m_timeManager->getCurrentTimeMillis();
}

void CKeyTriggerManager::addTrigger(const P<IKeyTrigger>& trigger) {
    if (!trigger) return;
    CMutexLock lock(m_lock);
    TriggerRecord* record = new TriggerRecord;
    record->trigger = trigger;
    // A new record's timeout window starts at the moment it is added.
    record->stamp = now();
    m_triggers.add(record);
}

void CKeyTriggerManager::removeTrigger(IKeyTrigger* trigger) {
    CMutexLock lock(m_lock);
    // Searches from the end and removes only one matching record, so a trigger added twice needs
    // two calls.
    for (int i = m_triggers.getCount() - 1; i >= 0; --i) {
        if (m_triggers[i]->trigger.get() != trigger) continue;
        delete m_triggers[i];
        m_triggers.removeAt(i);
        return;
    }
}

int CKeyTriggerManager::indexOfDownKey(int key) const {
    for (int i = 0; i < m_downKeys.getCount(); ++i) {
        if (m_downKeys[i].key == key) return i;
    }
    return -1;
}

void CKeyTriggerManager::keyDown(int key) {
    {
        CMutexLock lock(m_lock);
        // A key that is already down is not added again, so repeated key-down events leave one
        // entry.
        if (indexOfDownKey(key) < 0) m_downKeys.add(DownKey{key, 1});
    }
    // poll is called outside the lock scope because it takes the lock itself.
    poll();
}

void CKeyTriggerManager::keyUp(int key) {
    {
        CMutexLock lock(m_lock);
        const int index = indexOfDownKey(key);
        if (index >= 0) m_downKeys.removeAt(index);
    }
    poll();
}

void CKeyTriggerManager::reset() {
    CMutexLock lock(m_lock);
    // Clears the reported keys and every record's progress and fired flag; stamps are left as they
    // are.
    m_downKeys.setCount(0);
    for (int i = 0; i < m_triggers.getCount(); ++i) {
        m_triggers[i]->step = 0;
        m_triggers[i]->fired = false;
    }
}

void CKeyTriggerManager::doWork() {
    poll();
}

int CKeyTriggerManager::getInterval() {
    return POLL_INTERVAL;
}

// The manager keeps no reference to worker managers.
void CKeyTriggerManager::addManager(IWorkerManager*) {}

void CKeyTriggerManager::removeManager(IWorkerManager*) {}

bool CKeyTriggerManager::isPressed(int key) const {
    // When polling, the keys reported through keyDown and keyUp play no part in matching.
    if (m_pollsKeyboard) return m_keyboard->isKeyDown(key);
    return indexOfDownKey(key) >= 0;
}

// Other pressed keys do not matter; a combination without keys matches.
bool CKeyTriggerManager::matches(IKeyCombination* combination) const {
    // A null combination never matches, so a trigger stops at that step.
    if (!combination) return false;
    const int count = combination->getKeyCount();
    for (int i = 0; i < count; ++i) {
        if (!isPressed(combination->getKey(i))) return false;
    }
    return true;
}

// Matches the record's current step; each matched step examines the next
// combination at once.
void CKeyTriggerManager::advance(TriggerRecord& record, int length, int64_t time,
                                 std::vector<P<IKeyTrigger>>& fired) {
    IKeyTrigger* trigger = record.trigger.get();
    for (;;) {
        // Example: combinations A then B. Holding A raises step to 1, and B is checked in the same
        // pass, so pressing A and B together fires at once.
        if (!matches(trigger->getCombination(record.step).get())) {
            // A miss at step 0 re-arms the trigger. At a later step, still holding the previous
            // combination refreshes the stamp, so the timeout counts from its release.
            if (record.step == 0) {
                // Re-armed once the first combination is no longer held.
                record.fired = false;
            } else if (matches(trigger->getCombination(record.step - 1).get())) {
                // Holding the previous step keeps the sequence alive.
                record.stamp = time;
            }
            return;
        }
        // A fired trigger stays quiet while its last combination is held.
        if (record.fired) return;
        ++record.step;
        record.stamp = time;
        // Completing the last step queues the trigger, rewinds to step 0 and sets fired. fired
        // blocks further progress until the first combination is no longer held.
        if (record.step == length) {
            fired.push_back(record.trigger);
            record.step = 0;
            record.fired = true;
            return;
        }
    }
}

void CKeyTriggerManager::poll() {
    std::vector<P<IKeyTrigger>> fired;
    {
        CMutexLock lock(m_lock);
        const int64_t time = now();
        for (int i = 0; i < m_triggers.getCount(); ++i) {
            TriggerRecord& record = *m_triggers[i];
            // Disabled triggers lose all progress. Enabled ones drop back to step 0 once more than
            // getTimeout milliseconds have passed since their last progress, keeping their fired
            // flag.
            if (!record.trigger->isEnabled()) {
                record.step = 0;
                record.fired = false;
            } else if (time - record.stamp > record.trigger->getTimeout()) {
                record.step = 0;
            }
        }
        for (int i = 0; i < m_triggers.getCount(); ++i) {
            TriggerRecord& record = *m_triggers[i];
            IKeyTrigger* trigger = record.trigger.get();
            const int length = trigger->getCombinationCount();
            if (!trigger->isEnabled() || length == 0) continue;
            // Keeps the step below the combination count, which is read afresh on each poll.
            if (record.step >= length) record.step = 0;
            advance(record, length, time, fired);
        }
    }
    // Callbacks run after the lock is released, in reverse order of the trigger list; fired holds
    // its own P references to the triggers it calls.
    for (auto it = fired.rbegin(); it != fired.rend(); ++it) (*it)->getCallbacks().callAll(it->get());
}

} // namespace peru
