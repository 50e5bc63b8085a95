// The system object's work loop: the work step run by every timer tick, the
// run loop, the single-message pumps, posted actions, exit, the worker list
// and the system-message handlers.

#include "peru/win32/CSystem.h"

#include "peru/CArray.h"
#include "peru/CMutexLock.h"
#include "peru/IAction.h"
#include "peru/IWorkLoopListener.h"
#include "peru/gcd.h"
#include "peru/win32/CMessageWindow.h"

namespace peru::win32 {

namespace {

// Holds the system's recursive mutex and lets the holder step out of it
// around calls into workers, actions and window procedures.
class CLoopLock {
public:
    explicit CLoopLock(IMutex* mutex) : m_mutex(mutex) { lock(); }
    ~CLoopLock() {
        while (m_depth > 0) unlock();
    }
    CLoopLock(const CLoopLock&) = delete;
    CLoopLock& operator=(const CLoopLock&) = delete;

    void lock() {
        m_mutex->lock();
        ++m_depth;
    }
    void unlock() {
        --m_depth;
        m_mutex->unlock();
    }

private:
    IMutex* m_mutex;
    int m_depth = 0;
};

// Releases a held CLoopLock for the length of a scope.
class CLoopUnlock {
public:
    explicit CLoopUnlock(CLoopLock& lock) : m_lock(lock) { m_lock.unlock(); }
    ~CLoopUnlock() { m_lock.lock(); }
    CLoopUnlock(const CLoopUnlock&) = delete;
    CLoopUnlock& operator=(const CLoopUnlock&) = delete;

private:
    CLoopLock& m_lock;
};

} // namespace

void CSystem::doWork() {
    CLoopLock lock(m_mutex.get());
    for (int i = m_workers.getCount() - 1; i >= 0; --i) {
        if (i >= m_workers.getCount()) continue;
        P<IWorker> worker(m_workers.get(i));
        if (!worker) continue;
        CLoopUnlock unlocked(lock);
        worker->doWork();
    }

    int handled = 0;
    {
        CLoopUnlock unlocked(lock);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) exit();
            handleMessage(message);
            ++handled;
        }
    }

    while (!m_actions->isEmpty()) {
        // Taken off the queue first: an action that fails never runs twice.
        P<IAction> action = tryCast<IAction>(m_actions->get(0));
        m_actions->removeAt(0);
        ++handled;
        if (!action) continue;
        CLoopUnlock unlocked(lock);
        action->execute();
    }

    if (handled > 0) m_loopSignal.emit();
}

void CSystem::onTimer(CWindowTimer*) { doWork(); }

void CSystem::handleMessage(MSG& message) {
    if (dispatchSystemMessage(&message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool CSystem::dispatchSystemMessage(MSG* message) {
    return m_systemMessageHandlers.notifyUntilHandled(
        [message](IWin32SystemMessageHandler* handler) { return handler->handleSystemMessage(message); });
}

void CSystem::addSystemMessageHandler(IWin32SystemMessageHandler* handler) {
    m_systemMessageHandlers.add(handler, false);
}

bool CSystem::removeSystemMessageHandler(IWin32SystemMessageHandler* handler) {
    return m_systemMessageHandlers.remove(handler);
}

bool CSystem::hasIdleCallbacksLocked() const {
    return !m_loopSignal.isEmpty() || !m_workLoopListeners.isEmpty();
}

void CSystem::waitAndHandleOneMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == -1) return;
    handleMessage(message);
    if (result == 0) exit();
}

void CSystem::run() {
    CLoopLock lock(m_mutex.get());
    while (!m_exitRequested.load()) {
        const bool waitAtOnce = !hasIdleCallbacksLocked();
        CLoopUnlock unlocked(lock);
        if (waitAtOnce) {
            waitAndHandleOneMessage();
            continue;
        }
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) exit();
            handleMessage(message);
            continue;
        }
        {
            CLoopLock idleLock(m_mutex.get());
            m_loopSignal.emit();
            for (int i = 0; i < m_workLoopListeners.getCount(); ++i) {
                P<IWorkLoopListener> listener(m_workLoopListeners.get(i));
                if (listener) listener->onIdle();
            }
        }
        waitAndHandleOneMessage();
    }
}

// The wait for the message happens outside the mutex: holding it there made
// every other thread's postAction or exit wait for the next message, forever
// when the system is not timer-driven.
void CSystem::processNextMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == -1) return;
    CMutexLock lock(m_mutex);
    if (dispatchSystemMessage(&message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (result == 0) exit();
}

bool CSystem::processPendingMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    CMutexLock lock(m_mutex);
    if (message.message == WM_QUIT) exit();
    handleMessage(message);
    return true;
}

void CSystem::postAction(const P<IAction>& action) {
    CMutexLock lock(m_mutex);
    m_actions->add(action.get());
}

void CSystem::exit() {
    CMutexLock lock(m_mutex);
    m_exitRequested.exchange(true);
    if (m_messageWindow) {
        m_messageWindow->postMessage(EXIT_WAKE_MESSAGE, 0, 0);
        return;
    }
    // Without its window (not timer-driven) the loop's thread still has to
    // wake up, or a run waiting for a message would never see the request.
    PostThreadMessageW(m_threadId, EXIT_WAKE_MESSAGE, 0, 0);
}

bool CSystem::isExiting() {
    CMutexLock lock(m_mutex);
    return m_exitRequested.load();
}

void CSystem::setTimerDriven(bool timerDriven) {
    CMutexLock lock(m_mutex);
    releaseTimerLocked();
    m_timerDriven = timerDriven;
    if (timerDriven) createTimerLocked();
}

CCallbackSignal& CSystem::getLoopSignal() { return m_loopSignal; }

void CSystem::addWorkLoopListener(IWorkLoopListener* listener) { m_workLoopListeners.add(listener, false); }

void CSystem::addOwnedWorkLoopListener(IWorkLoopListener* listener) { m_workLoopListeners.add(listener, true); }

bool CSystem::removeWorkLoopListener(IWorkLoopListener* listener) { return m_workLoopListeners.remove(listener); }

int CSystem::getInterval() {
    CMutexLock lock(m_mutex);
    return m_internalWorkerManager->getInterval();
}

void CSystem::addManager(IWorkerManager* manager) {
    CMutexLock lock(m_mutex);
    m_internalWorkerManager->addManager(manager);
}

void CSystem::removeManager(IWorkerManager* manager) {
    CMutexLock lock(m_mutex);
    m_internalWorkerManager->removeManager(manager);
}

void CSystem::addWorker(IWorker* worker) {
    if (!worker) return;
    CMutexLock lock(m_mutex);
    m_workers.add(worker, false);
    updateIntervalLocked();
    worker->addManager(systemFace());
}

void CSystem::addWorker(const P<IWorker>& worker) {
    if (!worker) return;
    CMutexLock lock(m_mutex);
    m_workers.add(worker.get(), true);
    updateIntervalLocked();
    worker->addManager(systemFace());
}

void CSystem::removeWorker(IWorker* worker) {
    if (!worker) return;
    CMutexLock lock(m_mutex);
    // Held so that dropping an owning entry cannot destroy the worker early.
    P<IWorker> keep(worker);
    worker->removeManager(systemFace());
    m_workers.remove(worker);
    updateIntervalLocked();
}

void CSystem::workerChanged(IWorker*) {
    CMutexLock lock(m_mutex);
    updateIntervalLocked();
}

int32_t CSystem::getWorkerListInterval() {
    CMutexLock lock(m_mutex);
    return m_workerListInterval;
}

void CSystem::updateIntervalLocked() {
    m_workerListInterval = 0;
    for (int i = 0; i < m_workers.getCount(); ++i) {
        IWorker* worker = m_workers.get(i);
        const int interval = worker ? worker->getInterval() : 0;
        if (interval == 0) continue;
        m_workerListInterval = m_workerListInterval == 0 ? interval : gcd(interval, m_workerListInterval);
        if (m_workerListInterval < 2) {
            m_workerListInterval = 1;
            break;
        }
    }
    // Setting the same period again would restart the timer: workers added
    // faster than one period would then keep every tick from coming.
    const int32_t period = timerPeriodFor(m_internalWorkerManager->getInterval());
    if (m_windowTimer && m_windowTimer->getInterval() != period) m_windowTimer->setInterval(period);
}

} // namespace peru::win32
