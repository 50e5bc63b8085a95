/*
 * Routes log entries to sinks registered either for one component or for all components, with
 * every call behind one mutex. Sinks for a named component form a singly linked list stored in a
 * hash table keyed by the component name; sinks for every component sit in a separate list. log
 * drops entries below the current level, then calls the component's sinks and afterwards the
 * all-component sinks; setFormat follows the same path. A process-wide instance comes from the
 * global object factory, and the free logError and logException functions send to it.
 */
#include "peru/CLogManager.h"

#include "peru/CException.h"
#include "peru/CMutexLock.h"
#include "peru/createObject.h"

namespace peru {

namespace {

const double COMPONENT_TABLE_LOAD_FACTOR = 0.8;
const double COMPONENT_TABLE_GROWTH_FACTOR = 2.0;

// Unlinks and frees the first node holding this very sink.
bool unlinkFirstMatch(CLogManager::LogList*& first, ILog* log) {
    // Walking the address of each next link lets the head and inner nodes be unlinked by the same
    // assignment.
    for (CLogManager::LogList** link = &first; *link; link = &(*link)->next) {
        CLogManager::LogList* node = *link;
        if (node->log.get() != log) continue;
        *link = node->next;
        delete node;
        return true;
    }
    return false;
}

} // namespace

CLogManager::CLogManager()
    : m_mutex(createMutex()),
      m_components(0, COMPONENT_TABLE_LOAD_FACTOR, COMPONENT_TABLE_GROWTH_FACTOR) {}

CLogManager::~CLogManager() {
    // Each component's list is freed and its slot cleared; the table itself goes with the member's
    // own destructor.
    m_components.forEach([](const String&, LogList*& first) {
        freeList(first);
        first = nullptr;
    });
    freeList(m_allComponents);
}

// A null or empty component name means the sink listens to every component.
bool CLogManager::isForAllComponents(const String& component) {
    return component->isNull() || component->getLength() == 0;
}

void CLogManager::freeList(LogList* first) {
    while (first) {
        LogList* next = first->next;
        delete first;
        first = next;
    }
}

void CLogManager::setFormat(const String& component, const String& format) {
    CMutexLock lock(m_mutex);
    if (LogList* const* first = m_components.find(component)) {
        for (LogList* node = *first; node; node = node->next) node->log->setFormat(component, format);
    }
    for (LogList* node = m_allComponents; node; node = node->next) node->log->setFormat(component, format);
}

void CLogManager::setLogLevel(int32_t level) {
    CMutexLock lock(m_mutex);
    m_logLevel = level;
}

int32_t CLogManager::getLogLevel() {
    CMutexLock lock(m_mutex);
    return m_logLevel;
}

void CLogManager::log(int32_t level, const String& component, const String& text, int64_t time) {
    CMutexLock lock(m_mutex);
    // Filtering happens before any sink is reached, so a dropped entry costs only the lock and one
    // compare.
    if (level < m_logLevel) return;
    if (LogList* const* first = m_components.find(component)) {
        for (LogList* node = *first; node; node = node->next) node->log->log(level, component, text, time);
    }
    for (LogList* node = m_allComponents; node; node = node->next) node->log->log(level, component, text, time);
}

void CLogManager::addLog(const String& component, const P<ILog>& log) {
    CMutexLock lock(m_mutex);
    auto* node = new LogList{log, nullptr};
    if (isForAllComponents(component)) {
        node->next = m_allComponents;
        m_allComponents = node;
        return;
    }
    // The list head is the value stored in the table, so the new sink is linked in second and the
    // table never needs updating here.
    if (LogList** first = m_components.find(component)) {
        node->next = (*first)->next;
        (*first)->next = node;
        return;
    }
    m_components.put(component, node);
}

void CLogManager::removeLog(const String& component, ILog* log) {
    CMutexLock lock(m_mutex);
    if (isForAllComponents(component)) {
        unlinkFirstMatch(m_allComponents, log);
        return;
    }
    LogList** first = m_components.find(component);
    // The table entry is dropped only when the removed node was the list's last one, so no
    // component maps to an empty list.
    if (first && unlinkFirstMatch(*first, log) && !*first) m_components.remove(component);
}

template <>
P<ILogManager>& createGlobalObject<ILogManager>(P<ILogManager>& object) {
    object = createObject<CLogManager>("CGlobalObjFactory", __LINE__);
    return object;
}

const P<ILogManager>& getLogManager() {
    return getGlobalObject<ILogManager>();
}

void logError(const String& component, const String& text) {
    getLogManager()->logError(component, text);
}

void logException(const String& component, const CException& exception) {
    getLogManager()->logException(component, exception);
}

} // namespace peru
