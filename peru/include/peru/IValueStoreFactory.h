#pragma once
// Makes value stores for the URIs of one kind.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/IValueStore.h"
#include "peru/P.h"

namespace peru {

class IValueStoreFactory : public virtual IBase {
public:
    // A new store for the URI opened with the access mode, or null when this
    // factory does not handle the URI. Errors of opening a handled URI pass out.
    virtual P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) = 0;
};

} // namespace peru
