#pragma once
// One framework thread-local slot, taken from the thread-local storage
// manager at construction and given back at destruction. Releasing the slot
// releases the objects every thread stored in it, so the slot must outlive
// its use on other threads.

#include "peru/CObject.h"
#include "peru/IThreadLocalStorage.h"
#include "peru/P.h"

namespace peru {

class CThreadLocalStorageManager;

class CThreadLocalStorage : public CObject, public IThreadLocalStorage {
public:
    // A slot of the process-wide manager.
    CThreadLocalStorage();
    // A slot of the given manager.
    explicit CThreadLocalStorage(const P<CThreadLocalStorageManager>& manager);
    ~CThreadLocalStorage() override;

    void setValue(int value) override;
    int getValue() override;
    void setObject(const P<IBase>& object) override;
    IBase* getObject() override;

    int getSlot() const { return m_slot; }

private:
    int m_slot;
    P<CThreadLocalStorageManager> m_manager;
};

} // namespace peru
