/*
 * Each call makes a storage with its own new key. The specialization installs this factory as the
 * process-wide ISimpleThreadLocalStorageFactory and stores it in the reference it returns.
 */
#include "peru/win32/CSimpleThreadLocalStorageFactory.h"

#include "peru/createObject.h"
#include "peru/win32/CSimpleThreadLocalStorage.h"

namespace peru::win32 {

P<ISimpleThreadLocalStorage> CSimpleThreadLocalStorageFactory::createSimpleThreadLocalStorage() {
    return createObject<CSimpleThreadLocalStorage>("CSimpleThreadLocalStorageFactory", __LINE__);
}

} // namespace peru::win32

namespace peru {

template <>
P<ISimpleThreadLocalStorageFactory>& createGlobalObject<ISimpleThreadLocalStorageFactory>(
    P<ISimpleThreadLocalStorageFactory>& object) {
    object = createObject<win32::CSimpleThreadLocalStorageFactory>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
