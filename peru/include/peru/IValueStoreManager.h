#pragma once
// The process-wide opener of value stores: asks its factories in the order
// they were added and hands out the first store one of them makes.

#include <cstdint>

#include "peru/IURI.h"
#include "peru/IValueStore.h"
#include "peru/IValueStoreFactory.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IValueStoreManager : public virtual IValueStoreFactory {
public:
    // Appends the factory, taking a reference.
    virtual void addFactory(IValueStoreFactory* factory) = 0;
    // Removes the first entry that is this very factory; unknown ones are ignored.
    virtual void removeFactory(IValueStoreFactory* factory) = 0;
};

// Makes the manager with the registry, XML and JSON factories, in that order.
template <>
P<IValueStoreManager>& createGlobalObject<IValueStoreManager>(P<IValueStoreManager>& object);

// The store the process-wide manager makes for the URI, or null when no
// factory handles it.
P<IValueStore> openValueStore(const P<IURI>& uri, int32_t accessMode);

} // namespace peru
