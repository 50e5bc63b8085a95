#pragma once
// The value-store manager: an ordered list of factories asked in turn under
// the manager's recursive lock, so stores may be opened from any thread.

#include <cstdint>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IValueStoreManager.h"
#include "peru/P.h"

namespace peru {

class CValueStoreManager : public CObject, public virtual IValueStoreManager {
public:
    CValueStoreManager();
    ~CValueStoreManager() override;

    CValueStoreManager(const CValueStoreManager&) = delete;
    CValueStoreManager& operator=(const CValueStoreManager&) = delete;

    P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) override;
    void addFactory(IValueStoreFactory* factory) override;
    void removeFactory(IValueStoreFactory* factory) override;

private:
    P<CArray> m_factories; // guarded by m_mutex
    P<IMutex> m_mutex;
};

} // namespace peru
