/*
 * Creates CThreadImpl threads, answers yield, sleep and thread-id queries for the calling thread,
 * and provides the global IThreadManager object.
 */
#include "peru/win32/CThreadManager.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <win32/winbase.h>

#include "peru/createObject.h"
#include "peru/win32/CThreadImpl.h"

namespace peru::win32 {

P<IThread> CThreadManager::createThread(const CRunCallback& callback) {
    return createObject<CThreadImpl>("CThreadManager", __LINE__, callback);
}

void CThreadManager::yield(bool alertable) {
    if (alertable) {
        // An alertable yield is an alertable 1 ms sleep rather than a bare sched_yield.
        SleepEx(1, TRUE);
        return;
    }
    sched_yield();
}

void CThreadManager::sleep(int32_t milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

int64_t CThreadManager::getCurrentThreadId() { return static_cast<int64_t>(::GetCurrentThreadId()); }

bool CThreadManager::isMainThread() {
    // The main thread of a Linux process has a thread id equal to the process id, so the two are
    // compared.
    return getGlobalObject<IThreadManager>()->getCurrentThreadId() == static_cast<int64_t>(getpid());
}

} // namespace peru::win32

namespace peru {

template <>
P<IThreadManager>& createGlobalObject<IThreadManager>(P<IThreadManager>& object) {
    object = createObject<win32::CThreadManager>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
