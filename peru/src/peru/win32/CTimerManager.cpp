/*
 * Creates CTimer objects for callers of ITimerManager and supplies the global ITimerManager as a
 * CTimerManager.
 */
#include "peru/win32/CTimerManager.h"

#include "peru/createObject.h"
#include "peru/win32/CTimer.h"

namespace peru::win32 {

P<ITimer> CTimerManager::createTimer() {
    return createObject<CTimer>(__FILE__, __LINE__);
}

} // namespace peru::win32

namespace peru {

template <>
P<ITimerManager>& createGlobalObject<ITimerManager>(P<ITimerManager>& object) {
    object = createObject<win32::CTimerManager>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
