/*
 * Gives each instance its own slot in a thread-local storage manager, by default the global one:
 * construction reserves the slot, each get and set passes it to the manager with the value or
 * object, and destruction hands the slot back.
 */
#include "peru/CThreadLocalStorage.h"

#include "peru/CThreadLocalStorageManager.h"
#include "peru/getGlobalObject.h"

namespace peru {

CThreadLocalStorage::CThreadLocalStorage()
    : CThreadLocalStorage(getGlobalObject<CThreadLocalStorageManager>()) {}

CThreadLocalStorage::CThreadLocalStorage(const P<CThreadLocalStorageManager>& manager)
    : m_slot(manager->allocateSlot()), m_manager(manager) {}

CThreadLocalStorage::~CThreadLocalStorage() {
    m_manager->releaseSlot(m_slot);
    m_manager = nullptr;
}

void CThreadLocalStorage::setValue(int value) { m_manager->setValue(m_slot, value); }

int CThreadLocalStorage::getValue() { return m_manager->getValue(m_slot); }

void CThreadLocalStorage::setObject(const P<IBase>& object) { m_manager->setObject(m_slot, object); }

IBase* CThreadLocalStorage::getObject() { return m_manager->getObject(m_slot); }

} // namespace peru
