#pragma once
// Told by the system's work loop each time the thread's queue runs empty,
// before the loop goes to sleep.

#include "peru/IBase.h"

namespace peru {

class IWorkLoopListener : public virtual IBase {
public:
    virtual void onIdle() = 0;
};

} // namespace peru
