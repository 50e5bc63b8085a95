#pragma once
// The timer manager of the platform: makes CTimer objects.

#include "peru/CObject.h"
#include "peru/ITimerManager.h"

namespace peru::win32 {

class CTimerManager : public CObject, public ITimerManager {
public:
    P<ITimer> createTimer() override;
};

} // namespace peru::win32
