/*
 * Opens a value store on a registry key under HKEY_CURRENT_USER. The key path is turned into a
 * registry URI with slashes instead of backslashes, and a failed open throws CNoSuchObjectError
 * naming that path instead of returning null.
 */
#include "diravazozo5/hmenu/registryLocation.h"

#include "peru/CNoSuchObjectError.h"
#include "peru/CURI.h"
#include "peru/IValueStoreManager.h"

namespace diravazozo5::hmenu {

namespace {
peru::String registryPath(const peru::String& settingsKey, const char* subKey) {
    // No separator is inserted between settingsKey and subKey, so one of them must carry the
    // backslash. For example, A and \B give HKEY_CURRENT_USER/A/B.
    return (peru::String(u"HKEY_CURRENT_USER\\") + settingsKey + subKey).replace("\\", "/");
}
} // namespace

peru::P<peru::IValueStore> openRegistryStore(const peru::String& settingsKey, const char* subKey, int mode) {
    const peru::String path = registryPath(settingsKey, subKey);
    peru::P<peru::IValueStore> store = peru::openValueStore(peru::makeURI("registry", path), mode);
    if (!store) throw peru::CNoSuchObjectError(path);
    return store;
}

} // namespace diravazozo5::hmenu
