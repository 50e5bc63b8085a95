#pragma once
// One thread-local slot of the system: a pthread key taken at construction
// and deleted at destruction. Stored words are not cleaned up by the system.

#include <pthread.h>

#include "peru/CObject.h"
#include "peru/ISimpleThreadLocalStorage.h"

namespace peru::win32 {

class CSimpleThreadLocalStorage : public CObject, public ISimpleThreadLocalStorage {
public:
    // Throws CError when the system has no free key left.
    CSimpleThreadLocalStorage();
    ~CSimpleThreadLocalStorage() override;

    void setValue(void* value) override;
    void* getValue() const override;

private:
    pthread_key_t m_key;
};

} // namespace peru::win32
