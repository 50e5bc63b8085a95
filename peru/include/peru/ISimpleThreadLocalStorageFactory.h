#pragma once
// Makes operating-system thread-local slots. The process-wide factory is
// getGlobalObject<ISimpleThreadLocalStorageFactory>().

#include "peru/IBase.h"
#include "peru/ISimpleThreadLocalStorage.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class ISimpleThreadLocalStorageFactory : public virtual IBase {
public:
    // A new slot, given back to the system when the object is destroyed.
    virtual P<ISimpleThreadLocalStorage> createSimpleThreadLocalStorage() = 0;
};

// Creates the platform's factory (win32::CSimpleThreadLocalStorageFactory).
template <>
P<ISimpleThreadLocalStorageFactory>& createGlobalObject<ISimpleThreadLocalStorageFactory>(
    P<ISimpleThreadLocalStorageFactory>& object);

} // namespace peru
