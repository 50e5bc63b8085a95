#pragma once
// Receives the announcements of the allocation tracker: how many bytes an
// owner of a large buffer took or gave back.

#include "peru/IBase.h"

namespace peru {

class IAllocationTrackerListener : public virtual IBase {
public:
    virtual void onAllocated(int bytes) = 0;
    virtual void onReleased(int bytes) = 0;
};

} // namespace peru
