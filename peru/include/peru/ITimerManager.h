#pragma once
// Makes timers. The process-wide manager is getGlobalObject<ITimerManager>().

#include "peru/IBase.h"
#include "peru/ITimer.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class ITimerManager : public virtual IBase {
public:
    // A new stopped timer with the interval 1000 ms.
    virtual P<ITimer> createTimer() = 0;
};

template <>
P<ITimerManager>& createGlobalObject<ITimerManager>(P<ITimerManager>& object);

} // namespace peru
