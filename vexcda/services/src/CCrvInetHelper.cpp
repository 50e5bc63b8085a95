/*
 * Holds at most one reference to a CCrvInetManager built around the cinet library's helper. init
 * replaces any earlier manager, and Shutdown, which the destructor also calls, releases it.
 */
#include "vexcda/services/CCrvInetHelper.h"

#include <crv_inet2/crv_inet2.h>

#include "vexcda/services/CCrvInetManager.h"

CCrvInetHelper::~CCrvInetHelper() { Shutdown(); }

bool CCrvInetHelper::init(const CString& productName, const CString& version, const CString& language,
                          const CString& logFolder) {
    Shutdown();
    cinet_Helper* helper =
        cinet_Init(productName.GetString(), version.GetString(), language.GetString(), logFolder.GetString());
    if (!helper) return false;
    // The new manager owns the helper handle; its creation reference is the one this object keeps.
    m_manager = new CCrvInetManager(helper);
    return true;
}

void CCrvInetHelper::Shutdown() {
    if (m_manager) m_manager->Release();
    m_manager = nullptr;
}

CCrvInetManager* CCrvInetHelper::GetManager() const {
    // Each caller gets its own reference and must Release it.
    if (m_manager) m_manager->AddRef();
    return m_manager;
}

// Takes over the caller's reference without an AddRef; the old manager is released first.
void CCrvInetHelper::SetManager(CCrvInetManager* manager) {
    if (m_manager) m_manager->Release();
    m_manager = manager;
}

// With no manager, every menu item counts as present.
bool CCrvInetHelper::hasMenuItem(int id) const { return !m_manager || m_manager->HasMenuItem(id); }
