#include "peru/CValueStoreManager.h"

#include "peru/CMutexLock.h"
#include "peru/createObject.h"

namespace peru {

namespace {
constexpr int FACTORY_LIST_CAPACITY = 10;
} // namespace

CValueStoreManager::CValueStoreManager()
    : m_factories(createObject<CArray>("CValueStoreManager", __LINE__, FACTORY_LIST_CAPACITY)),
      m_mutex(createMutex()) {}

CValueStoreManager::~CValueStoreManager() = default;

P<IValueStore> CValueStoreManager::createValueStore(const P<IURI>& uri, int32_t accessMode) {
    CMutexLock lock(m_mutex);
    // A factory may add or remove factories while it is asked, so the count is
    // read anew on every step and the factory is held meanwhile.
    for (int i = 0; i < m_factories->getSize(); ++i) {
        P<IBase> entry = m_factories->get(i);
        auto* factory = dynamic_cast<IValueStoreFactory*>(entry.get());
        if (!factory) continue;
        if (P<IValueStore> store = factory->createValueStore(uri, accessMode)) return store;
    }
    return nullptr;
}

void CValueStoreManager::addFactory(IValueStoreFactory* factory) {
    if (!factory) return;
    CMutexLock lock(m_mutex);
    m_factories->add(static_cast<IBase*>(factory));
}

void CValueStoreManager::removeFactory(IValueStoreFactory* factory) {
    if (!factory) return;
    CMutexLock lock(m_mutex);
    m_factories->remove(static_cast<IBase*>(factory));
}

} // namespace peru
