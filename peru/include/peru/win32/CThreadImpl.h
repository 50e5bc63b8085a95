#pragma once
// A framework thread over a detached pthread. While the body runs the thread
// holds a reference to its own object, so callers may drop every P<IThread>
// at any time and never need to join to clean up.

#include <cstdint>
#include <pthread.h>
#include <semaphore>

#include "peru/CObject.h"
#include "peru/CRunCallback.h"
#include "peru/ISignal.h"
#include "peru/IThread.h"
#include "peru/P.h"

namespace peru {
class CThreadLocalStorageManager;
}

namespace peru::win32 {

class CThreadImpl : public CObject, public IThread {
public:
    // Returns once the thread runs. Throws through throwWin32Error when the
    // system cannot start it.
    explicit CThreadImpl(const CRunCallback& callback);
    ~CThreadImpl() override;

    bool join(int32_t timeoutMilliseconds) override;
    void setPriority(int32_t level) override;
    int64_t getThreadId() override;

private:
    static void* threadMain(void* self);
    void run();

    P<CThreadLocalStorageManager> m_storageManager;
    P<ISignal> m_finished;
    pthread_t m_thread{};
    uint32_t m_threadId = 0;  // written by the new thread before the constructor returns
    CRunCallback m_callback;
    std::binary_semaphore m_started{0};
};

} // namespace peru::win32
