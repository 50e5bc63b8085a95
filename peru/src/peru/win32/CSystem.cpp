/*
 * The process-wide ISystem, made by the createGlobalObject specialization. It keeps a registry of
 * sub systems by type name, the result value, the executable's URI, and a window timer on a
 * message window whose period follows the internal worker manager's interval. m_mutex guards the
 * registry, the result value and the timer set-up. Teardown stops the timer first, then detaches
 * each worker from the system.
 */
#include "peru/win32/CSystem.h"

#include <cstdlib>

#include <win32/winbase.h>

#include "peru/CArray.h"
#include "peru/CMutexLock.h"
#include "peru/CNoSuchObjectError.h"
#include "peru/CPartitionedBucket.h"
#include "peru/IArray.h"
#include "peru/IEnum.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/IWorkLoopListener.h"
#include "peru/createObject.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/CMessageWindow.h"

#include "linkTarget.h"

namespace peru {

template <>
P<ISystem>& createGlobalObject<ISystem>(P<ISystem>& object) {
    object = createObject<win32::CSystem>(__FILE__, __LINE__);
    return object;
}

} // namespace peru

namespace peru::win32 {

CSystem::CSystem()
    : m_internalWorkerManager(createObject<CWorkerManager>(__FILE__, __LINE__)),
      m_subSystems(createObject<CPartitionedBucket>(__FILE__, __LINE__)),
      m_actions(CArray::create(__FILE__, __LINE__, 10)),
      m_tempFiles(CArray::create(__FILE__, __LINE__, 10)) {
    m_pathes = getGlobalObject<IPathes>();
    m_fileSystem = createObject<CFileSystem>(__FILE__, __LINE__);
    // The mutex must exist before the lock around createTimerLocked below.
    m_mutex = createMutex();
    m_lineSeparator = String("\r\n");
    m_exitRequested = false;
    m_resultValue = 0;
    m_timerDriven = true;
    m_threadId = GetCurrentThreadId();
    {
        CMutexLock lock(m_mutex);
        createTimerLocked();
    }
    // Seeds std::rand from the system millisecond clock.
    std::srand(static_cast<unsigned>(timeGetTime()));
    const String path = readLinkTarget("/proc/self/exe");
    // When the link cannot be read, the executable URI stays null.
    if (!path->isNull()) m_executableURI = pathToURI(path);
}

CSystem::~CSystem() {
    {
        CMutexLock lock(m_mutex);
        // The timer goes first so no timer event reaches the system while it is being taken apart.
        releaseTimerLocked();
    }
    for (;;) {
        // The lock is taken anew for each worker, and item 0 is taken each time because the list
        // shrinks on each pass.
        CMutexLock lock(m_mutex);
        if (m_workers.isEmpty()) break;
        P<IWorker> worker(m_workers.get(0));
        if (worker) worker->removeManager(systemFace());
        m_workers.remove(worker.get());
    }
    while (!m_workLoopListeners.isEmpty()) m_workLoopListeners.remove(m_workLoopListeners.get(0));
    m_loopSignal.disconnectAll();
}

int32_t CSystem::timerPeriodFor(int32_t interval) {
    // Zero means the default period; any smaller value, negative ones too, is raised to the
    // minimum.
    if (interval == 0) return DEFAULT_TIMER_PERIOD;
    return interval < MINIMUM_TIMER_PERIOD ? MINIMUM_TIMER_PERIOD : interval;
}

// Both callers here hold m_mutex.
void CSystem::createTimerLocked() {
    m_messageWindow = createMessageWindow();
    m_windowTimer = createWindowTimer(m_messageWindow->getWindowHandle());
    // Frail: the system owns the timer, a reference back would keep both alive.
    m_windowTimer->addFrailTimerListener(this);
    m_windowTimer->setInterval(timerPeriodFor(m_internalWorkerManager->getInterval()));
    m_windowTimer->start();
}

void CSystem::releaseTimerLocked() {
    // Without a timer, only the window reference is dropped.
    if (m_windowTimer) {
        m_windowTimer->stop();
        m_windowTimer->removeTimerListener(this);
        m_windowTimer = nullptr;
    }
    m_messageWindow = nullptr;
}

void CSystem::registerSubSystem(const String& typeName, IBase* object) {
    CMutexLock lock(m_mutex);
    m_subSystems->add(typeName, P<IBase>(object));
}

bool CSystem::unregisterSubSystem(const String& typeName, IBase* object) {
    CMutexLock lock(m_mutex);
    return m_subSystems->remove(typeName, object);
}

P<IBase> CSystem::findSubSystem(const String& typeName) {
    CMutexLock lock(m_mutex);
    IArray* partition = m_subSystems->getPartition(typeName);
    if (!partition || partition->getSize() == 0) return nullptr;
    // Returns the partition's first object, or null when the type has none.
    return P<IBase>(partition->get(0));
}

P<IBase> CSystem::getSubSystem(const String& typeName) {
    P<IBase> found = findSubSystem(typeName);
    // Unlike findSubSystem, a missing type is an error here.
    if (!found) throw CNoSuchObjectError(String("No sub system of type ") + typeName + " was found.");
    return found;
}

P<IEnum> CSystem::getSubSystems(const String& typeName) {
    CMutexLock lock(m_mutex);
    // A copy: the caller enumerates without the system's lock.
    P<CArray> copy = CArray::create(__FILE__, __LINE__, 10);
    // An unknown type yields an empty enumeration.
    if (IArray* partition = m_subSystems->getPartition(typeName)) {
        for (int i = 0; i < partition->getSize(); ++i) copy->add(partition->get(i));
    }
    return copy->createEnum();
}

String CSystem::getLineSeparator() { return m_lineSeparator; }

void CSystem::setResultValue(int32_t value) {
    CMutexLock lock(m_mutex);
    m_resultValue = value;
}

int32_t CSystem::getResultValue() {
    CMutexLock lock(m_mutex);
    return m_resultValue;
}

P<IURI> CSystem::getExecutableURI() { return m_executableURI; }

} // namespace peru::win32
