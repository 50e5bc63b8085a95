#pragma once
// The platform's factory of thread-local slots (pthread keys).

#include "peru/CObject.h"
#include "peru/ISimpleThreadLocalStorageFactory.h"

namespace peru::win32 {

class CSimpleThreadLocalStorageFactory : public CObject, public ISimpleThreadLocalStorageFactory {
public:
    P<ISimpleThreadLocalStorage> createSimpleThreadLocalStorage() override;
};

} // namespace peru::win32
