#pragma once
// Starts framework threads and answers questions about the calling thread.
// The process-wide manager is getGlobalObject<IThreadManager>().

#include <cstdint>

#include "peru/CRunCallback.h"
#include "peru/IBase.h"
#include "peru/IThread.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IThreadManager : public virtual IBase {
public:
    // The thread is already running when this returns.
    virtual P<IThread> createThread(const CRunCallback& callback) = 0;
    // Alertable (queued procedure calls of the thread run) for 1 ms when
    // true; otherwise gives up the rest of the time slice.
    virtual void yield(bool alertable) = 0;
    virtual void sleep(int32_t milliseconds) = 0;
    virtual int64_t getCurrentThreadId() = 0;
    virtual bool isMainThread() = 0;
};

template <>
P<IThreadManager>& createGlobalObject<IThreadManager>(P<IThreadManager>& object);

} // namespace peru
