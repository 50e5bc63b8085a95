#pragma once
// A keyboard shortcut: a named sequence of key combinations pressed one
// after the other, each within the time-out of the previous step; reaching
// the last combination fires the trigger, which calls its callbacks.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IKeyCombination.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CKeyTriggerCallbackList;

class IKeyTrigger : public virtual IBase {
public:
    virtual String getName() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual int getCombinationCount() const = 0;
    // Null outside the sequence or when the element is no key combination.
    virtual P<IKeyCombination> getCombination(int index) const = 0;
    // Milliseconds allowed between two steps of the sequence.
    virtual int64_t getTimeout() const = 0;
    virtual CKeyTriggerCallbackList& getCallbacks() = 0;
};

} // namespace peru
