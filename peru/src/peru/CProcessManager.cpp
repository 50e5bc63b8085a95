/*
 * Keeps an ordered list of process factories and starts a process by offering the request to each
 * factory in turn until one accepts it. tryStartProcess does the search and reports failure as
 * null. startProcess turns that null into an exception. addFactory and removeFactory change the
 * list under the same mutex that the search holds, so the list never changes during a search.
 */
#include "peru/CProcessManager.h"

#include <algorithm>

#include "peru/CMutexLock.h"
#include "peru/CURITypeNotSupportedError.h"

namespace peru {

namespace {

// Number of slots added each time the factory list runs out of capacity.
constexpr size_t FACTORY_LIST_STEP = 10;

} // namespace

// The list starts with room for ten factories, so the first ten registrations do not reallocate.
CProcessManager::CProcessManager() : m_lock(createMutex()) { m_factories.reserve(FACTORY_LIST_STEP); }

P<IProcess> CProcessManager::tryStartProcess(const P<IURI>& executable, const String& arguments,
                                             const P<IURI>& workingFolder, const P<IBase>& further,
                                             int32_t priority) {
    // The lock is held for the whole search, including the calls into the factories themselves.
    CMutexLock lock(m_lock);
    // Factories are asked in registration order. The first one that returns a process wins, and
    // later factories are never asked.
    for (const P<IProcessFactory>& factory : m_factories) {
        P<IProcess> process = factory->tryStartProcess(executable, arguments, workingFolder, further, priority);
        if (process) return process;
    }
    // Null means no factory accepted the request, including when none is registered.
    return nullptr;
}

P<IProcess> CProcessManager::startProcess(const P<IURI>& executable, const String& arguments,
                                          const P<IURI>& workingFolder, const P<IBase>& further,
                                          int32_t priority) {
    P<IProcess> process = tryStartProcess(executable, arguments, workingFolder, further, priority);
    // Uses the executable URI for the error, because no factory could handle it.
    if (!process) throw CURITypeNotSupportedError(executable);
    return process;
}

void CProcessManager::addFactory(const P<IProcessFactory>& factory) {
    CMutexLock lock(m_lock);
    // Capacity grows by a fixed ten slots instead of geometrically. For example, a full list of 10
    // is reserved to 20, and a full list of 20 to 30.
    if (m_factories.size() == m_factories.capacity()) m_factories.reserve(m_factories.size() + FACTORY_LIST_STEP);
    // The same factory can be added more than once, and each copy is asked separately.
    m_factories.push_back(factory);
}

void CProcessManager::removeFactory(const P<IProcessFactory>& factory) {
    CMutexLock lock(m_lock);
    // Entries are matched by pointer identity. Only the first match is removed, so a factory added
    // twice stays once.
    auto found = std::find_if(m_factories.begin(), m_factories.end(),
                              [&](const P<IProcessFactory>& entry) { return entry.get() == factory.get(); });
    if (found != m_factories.end()) m_factories.erase(found);
}

} // namespace peru
