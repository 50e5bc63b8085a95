#pragma once
// Makes registry value stores for "registry" URIs:
// "registry:" root key name ["/" subkey levels separated by "/"], for example
// registry:HKEY_CURRENT_USER/Software/Example/Settings.

#include "peru/CObject.h"
#include "peru/IValueStoreFactory.h"

namespace peru::win32 {

class CRegistryValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
    // CError "Unknown registry base key: " + name for a root other than
    // HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS.
    P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) override;
};

} // namespace peru::win32
