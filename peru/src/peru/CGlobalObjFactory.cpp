#include "peru/CGlobalObjFactory.h"

#include <cstdio>
#include <cstdlib>

#include "peru/CMutexLock.h"
#include "peru/createObject.h"
#include "peru/win32/CMutexFactory.h"

namespace peru {

namespace {

bool markerIs(const uint32_t marker[2], const uint32_t expected[2]) {
    return marker[0] == expected[0] && marker[1] == expected[1];
}

void setMarker(uint32_t marker[2], const uint32_t value[2]) {
    marker[0] = value[0];
    marker[1] = value[1];
}

constexpr uint32_t CLEARED_MARKER[2] = {0, 0};

} // namespace

// The holder is a function-local static: the language serialises its
// construction, so the factory is created exactly once per process, and its
// destructor at exit releases the factory with all remaining objects.
CGlobalObjFactory::Holder::Holder() {
    setMarker(constructionMarker, CONSTRUCTION_MARKER);
    setMarker(readyMarker, CLEARED_MARKER);
    factory = createObject<CGlobalObjFactory>("CGlobalObjFactory", 56);
    setMarker(readyMarker, READY_MARKER);
}

CGlobalObjFactory::Holder::~Holder() {
    setMarker(readyMarker, CLEARED_MARKER);
    setMarker(constructionMarker, CONSTRUCTION_MARKER);
    factory = nullptr;
}

CGlobalObjFactory::Holder& CGlobalObjFactory::getInstance() {
    static Holder holder;
    if (!markerIs(holder.readyMarker, READY_MARKER)) {
        // Only code that runs during exit, after the holder was torn down,
        // gets here; the destroyed factory is never handed out.
        std::fputs("peru: the global object factory was requested after program exit\n", stderr);
        std::abort();
    }
    return holder;
}

CGlobalObjFactory::CGlobalObjFactory()
    : m_mutexFactory(createObject<win32::CMutexFactory>("CGlobalObjFactory", __LINE__)) {
    m_creationLock = m_mutexFactory->createMutex();
    m_registryLock = m_mutexFactory->createMutex();
}

CGlobalObjFactory::~CGlobalObjFactory() {
    clear();
    m_creationLock = nullptr;
    m_mutexFactory = nullptr;
    m_registryLock = nullptr;
}

CGlobalObjFactory::IPtrHolder* CGlobalObjFactory::getOrCreateHolder(const void* key,
                                                                   IPtrHolder* (*make)(void*),
                                                                   void* context) {
    {
        CMutexLock registryLock(m_registryLock);
        auto found = m_registry.find(key);
        if (found != m_registry.end()) return found->second;
    }

    // Creations are serialised; the lock is recursive, so a creator may
    // request further global objects on the same thread.
    CMutexLock creationLock(m_creationLock);
    {
        CMutexLock registryLock(m_registryLock);
        auto found = m_registry.find(key);
        if (found != m_registry.end()) return found->second;
    }
    // A creator that throws leaves nothing registered.
    IPtrHolder* holder = make(context);
    CMutexLock registryLock(m_registryLock);
    m_creationOrder.push_back({key, holder});
    m_registry.emplace(key, holder);
    return holder;
}

// Each entry leaves the registry before its object is released, so a
// destructor that asks for a global object never finds a released one.
void CGlobalObjFactory::clear() {
    for (;;) {
        IPtrHolder* newest = nullptr;
        {
            CMutexLock registryLock(m_registryLock);
            if (m_creationOrder.empty()) break;
            newest = m_creationOrder.back().holder;
            m_registry.erase(m_creationOrder.back().key);
            m_creationOrder.pop_back();
        }
        newest->destroy();
    }
}

} // namespace peru
