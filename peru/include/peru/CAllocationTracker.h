#pragma once
// The allocation tracker: passes each announcement to its listeners, from
// the first added to the last. It does not lock; announcements and listener
// changes come from one thread at a time.

#include "peru/CObject.h"
#include "peru/IAllocationTracker.h"
#include "peru/TFrailArray.h"

namespace peru {

class CAllocationTracker : public IAllocationTracker, public CObject {
public:
    void allocated(int bytes) override;
    void released(int bytes) override;
    void addListener(IAllocationTrackerListener* listener) override;
    void addListener(const P<IAllocationTrackerListener>& listener) override;
    void removeListener(IAllocationTrackerListener* listener) override;

private:
    // Calls every listener, first to last, re-reading the count before each
    // step: a listener added during the pass is called in it, and removals
    // during the pass skip nobody.
    template <class Call>
    void notifyInOrder(Call call);

    TFrailArray<IAllocationTrackerListener> m_listeners;
};

} // namespace peru
