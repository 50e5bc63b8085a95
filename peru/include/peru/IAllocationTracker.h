#pragma once
// The process-wide hub through which owners of large memory buffers announce
// the bytes they take and give back, so that listeners can account for the
// memory in use. Obtained as getGlobalObject<IAllocationTracker>().

#include "peru/IAllocationTrackerListener.h"
#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IAllocationTracker : public virtual IBase {
public:
    virtual void allocated(int bytes) = 0;
    virtual void released(int bytes) = 0;
    // A listener added this way must remove itself before it is destroyed.
    virtual void addListener(IAllocationTrackerListener* listener) = 0;
    // The tracker keeps this listener alive until it is removed.
    virtual void addListener(const P<IAllocationTrackerListener>& listener) = 0;
    // Removes the listener's first entry.
    virtual void removeListener(IAllocationTrackerListener* listener) = 0;
};

// Creates a CAllocationTracker.
template <>
P<IAllocationTracker>& createGlobalObject<IAllocationTracker>(P<IAllocationTracker>& object);

} // namespace peru
