#pragma once
// The platform's thread manager, registered for IThreadManager. Thread ids
// are Linux task ids; the main thread is the one whose id is the process id.

#include "peru/CObject.h"
#include "peru/IThreadManager.h"

namespace peru::win32 {

class CThreadManager : public CObject, public IThreadManager {
public:
    P<IThread> createThread(const CRunCallback& callback) override;
    void yield(bool alertable) override;
    void sleep(int32_t milliseconds) override;
    int64_t getCurrentThreadId() override;
    bool isMainThread() override;
};

} // namespace peru::win32
