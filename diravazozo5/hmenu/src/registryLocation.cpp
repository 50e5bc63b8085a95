#include "diravazozo5/hmenu/registryLocation.h"

#include "peru/CNoSuchObjectError.h"
#include "peru/CURI.h"
#include "peru/IValueStoreManager.h"
#include "peru/createObject.h"

namespace diravazozo5::hmenu {

peru::String registryLocation(const peru::String& settingsKey, const char* subKey) {
    const peru::String path = peru::String(u"HKEY_CURRENT_USER\\") + settingsKey + subKey;
    return peru::String("registry:") + path.replace("\\", "/");
}

peru::P<peru::IValueStore> openRegistryStore(const peru::String& settingsKey, const char* subKey, int mode) {
    const peru::String location = registryLocation(settingsKey, subKey);
    peru::P<peru::IURI> uri = peru::createObject<peru::CURI>(__FILE__, __LINE__, location);
    peru::P<peru::IValueStore> store = peru::openValueStore(uri, mode);
    if (!store) throw peru::CNoSuchObjectError(location);
    return store;
}

} // namespace diravazozo5::hmenu
