/*
 * Holds one pthread key, so each thread reads back only the pointer it stored itself, null before
 * that. The key has no destructor, so values are not freed at thread exit.
 */
#include "peru/win32/CSimpleThreadLocalStorage.h"

#include "peru/CError.h"

namespace peru::win32 {

CSimpleThreadLocalStorage::CSimpleThreadLocalStorage() {
    if (pthread_key_create(&m_key, nullptr) != 0) {
        throw CError(String("No thread-local storage index is available"));
    }
}

CSimpleThreadLocalStorage::~CSimpleThreadLocalStorage() { pthread_key_delete(m_key); }

void CSimpleThreadLocalStorage::setValue(void* value) { pthread_setspecific(m_key, value); }

void* CSimpleThreadLocalStorage::getValue() const { return pthread_getspecific(m_key); }

} // namespace peru::win32
