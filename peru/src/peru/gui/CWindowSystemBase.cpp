/*
 * Keeps a registry of window factories keyed by type string, and puts that registry and every
 * inherited worker-manager operation behind one mutex created at construction. Factories are added
 * with registerFactory and removed with unregisterFactory. getFactory and findFactory return the
 * first factory the bucket enumerates for a type, and getFactory throws when there is none.
 * getFactories hands out a snapshot, and the worker-manager overrides only take the lock and
 * forward to CWorkerManager. The global IWindowSystem is created as an instance of the empty
 * subclass, which has no factories.
 */
#include "peru/gui/CWindowSystemBase.h"

#include "peru/CArray.h"
#include "peru/CMutexLock.h"
#include "peru/CNoSuchObjectError.h"
#include "peru/IEnum.h"
#include "peru/createObject.h"

namespace peru::gui {

namespace {

// The process-wide window system until the platform's controls provide one:
// no factories, so every realization reports the missing factory.
class CEmptyWindowSystem : public CWindowSystemBase {
public:
    // A default-constructed point; nothing is queried.
    CPoint getCursorPosition() override { return CPoint(); }
};

}  // namespace

CWindowSystemBase::CWindowSystemBase()
    : m_factories(createObject<CPartitionedBucket>(__FILE__, __LINE__)), m_mutex(createMutex()) {}

CWindowSystemBase::~CWindowSystemBase() = default;

void CWindowSystemBase::registerFactory(const String& type, const P<IBase>& factory) {
    CMutexLock lock(m_mutex);
    m_factories->add(type, factory);
}

bool CWindowSystemBase::unregisterFactory(const String& type, IBase* factory) {
    CMutexLock lock(m_mutex);
    return m_factories->remove(type, factory);
}

P<IBase> CWindowSystemBase::getFactory(const String& type) {
    if (P<IBase> factory = findFactory(type)) return factory;
    // The message names the missing type: type X gives "No core window factory of type X was
    // found."
    throw CNoSuchObjectError(
        String("No core window factory of type %TYPE% was found.").replace(String("%TYPE%"), type));
}

P<IBase> CWindowSystemBase::findFactory(const String& type) {
    CMutexLock lock(m_mutex);
    P<IEnum> factories = m_factories->createEnum(type);
    // Only the first factory the bucket enumerates for the type is returned; an empty enumeration
    // yields a null pointer, which getFactory turns into an error.
    return factories->hasMoreElements() ? factories->next() : P<IBase>();
}

// A copy, so that the caller enumerates it after the lock is released.
P<IEnum> CWindowSystemBase::getFactories(const String& type) {
    // The array is created before the lock is taken, so only the copy runs under it.
    P<CArray> factories = CArray::create(__FILE__, __LINE__, 10);
    CMutexLock lock(m_mutex);
    factories->addAll(m_factories->createEnum(type).get());
    return factories->createEnum();
}

void CWindowSystemBase::doWork() {
    // Each worker-manager override holds the same mutex as the factory registry, so worker work
    // and registry changes never overlap.
    CMutexLock lock(m_mutex);
    CWorkerManager::doWork();
}

int CWindowSystemBase::getInterval() {
    CMutexLock lock(m_mutex);
    return CWorkerManager::getInterval();
}

void CWindowSystemBase::addManager(IWorkerManager* manager) {
    CMutexLock lock(m_mutex);
    CWorkerManager::addManager(manager);
}

void CWindowSystemBase::removeManager(IWorkerManager* manager) {
    CMutexLock lock(m_mutex);
    CWorkerManager::removeManager(manager);
}

void CWindowSystemBase::addWorker(IWorker* worker) {
    CMutexLock lock(m_mutex);
    CWorkerManager::addWorker(worker);
}

void CWindowSystemBase::addWorker(const P<IWorker>& worker) {
    CMutexLock lock(m_mutex);
    CWorkerManager::addWorker(worker);
}

void CWindowSystemBase::removeWorker(IWorker* worker) {
    CMutexLock lock(m_mutex);
    CWorkerManager::removeWorker(worker);
}

void CWindowSystemBase::workerChanged(IWorker* worker) {
    CMutexLock lock(m_mutex);
    CWorkerManager::workerChanged(worker);
}

void CWindowSystemBase::updateInterval() {
    CMutexLock lock(m_mutex);
    CWorkerManager::updateInterval();
}

}  // namespace peru::gui

namespace peru {

template <>
P<gui::IWindowSystem>& createGlobalObject<gui::IWindowSystem>(P<gui::IWindowSystem>& object) {
    // Supplies the process-wide IWindowSystem: it fills the caller's slot with the empty system
    // and returns that same slot.
    object = createObject<gui::CEmptyWindowSystem>(__FILE__, __LINE__);
    return object;
}

}  // namespace peru
