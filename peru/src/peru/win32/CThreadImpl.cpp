/*
 * Runs a callback on a detached POSIX thread and reports the thread's end through a signal. The
 * constructor takes a reference on the object for the thread, starts the thread, and blocks on
 * m_started until the thread has stored its kernel thread id, so getThreadId and setPriority see a
 * real id. run calls the callback, tells the thread-local storage manager the thread has ended,
 * sets m_finished and drops that reference. join waits on m_finished, and setPriority reads it to
 * leave ended threads alone.
 */
#include "peru/win32/CThreadImpl.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "peru/CError.h"
#include "peru/CThreadLocalStorageManager.h"
#include "peru/ISignalFactory.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/win32Errors.h"

namespace peru::win32 {

namespace {

// Nice values of the Windows thread priorities idle, lowest, below normal,
// normal, above normal, highest and time critical.
constexpr int NICE_OF_LEVEL[] = {19, 10, 5, 0, -5, -10, -20};
// The index of nice value 0 in the table above; out-of-range levels fall back to it.
constexpr int32_t NORMAL_LEVEL = 3;

} // namespace

CThreadImpl::CThreadImpl(const CRunCallback& callback)
    : m_finished(getGlobalObject<ISignalFactory>()->createSignal()), m_callback(callback) {
    // The callback's target is held only when the callback's held flag asks for it; the destructor
    // releases it.
    if (m_callback.held && m_callback.target) m_callback.target->addRef();
    m_storageManager = getGlobalObject<CThreadLocalStorageManager>();

    // This reference keeps the object alive while the thread runs, even after the creator drops
    // its pointer; run releases it at the end.
    addRef();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    const int error = pthread_create(&m_thread, &attributes, &CThreadImpl::threadMain, this);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // The thread never started, so the reference taken for it and the target's reference are
        // given back before throwing.
        release();
        if (m_callback.held && m_callback.target) m_callback.target->release();
        throwErrnoError(error, String("Error creating thread (%ERRORDESC%)."));
    }
    m_started.acquire();
}

CThreadImpl::~CThreadImpl() {
    if (m_callback.held && m_callback.target) m_callback.target->release();
    m_finished = nullptr;
    m_storageManager = nullptr;
}

void* CThreadImpl::threadMain(void* self) {
    static_cast<CThreadImpl*>(self)->run();
    return nullptr;
}

void CThreadImpl::run() {
    m_threadId = static_cast<uint32_t>(syscall(SYS_gettid));
    m_started.release();
    if (m_callback.function) m_callback.function();
    // Thread-local storage is cleaned up on the ending thread itself, before joiners are woken.
    m_storageManager->threadEnded(CThreadLocalStorageManager::CALLING_THREAD);
    m_finished->set();
    release();
}

bool CThreadImpl::join(int32_t timeoutMilliseconds) {
    // A timeout of 0 waits without limit. Any other timeout that runs out throws instead of
    // returning false.
    if (timeoutMilliseconds == 0) return m_finished->wait(-1);
    if (!m_finished->wait(static_cast<int64_t>(timeoutMilliseconds))) {
        throw CError(String("timeout for thread join reached"));
    }
    return true;
}

void CThreadImpl::setPriority(int32_t level) {
    if (level < 0 || level > 6) level = NORMAL_LEVEL;
    // A finished thread's id may already belong to another task.
    if (m_finished->isSet()) return;
    // With PRIO_PROCESS, Linux applies a thread id to that single thread, so only this thread's
    // nice value changes.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(m_threadId), NICE_OF_LEVEL[level]) == 0) return;
    // Raising priority needs a privilege ordinary users lack; like a
    // Windows thread without the right, the thread keeps its priority.
    if (errno == EACCES || errno == EPERM || errno == ESRCH) return;
    throw CError(String("Error setting thread priority"));
}

int64_t CThreadImpl::getThreadId() { return static_cast<int64_t>(m_threadId); }

} // namespace peru::win32
