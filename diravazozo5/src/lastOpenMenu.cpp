#include "diravazozo5/lastOpenMenu.h"

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/IValueStore.h"
#include "peru/IValueStoreManager.h"

namespace diravazozo5 {

namespace {

constexpr int READ = 1;
constexpr int WRITE_AND_CLEAR = 3;

peru::P<peru::IValueStore> openSettingsKey(ISettingsProvider* settings, int mode) {
    const peru::String path = (peru::String(u"HKEY_CURRENT_USER\\") + settings->getString(0)).replace("\\", "/");
    return peru::openValueStore(peru::makeURI("registry", path), mode);
}

}  // namespace

int readLastOpenMenu(ISettingsProvider* settings) {
    try {
        peru::P<peru::IValueStore> store = openSettingsKey(settings, READ);
        if (!store) return -1;
        // The writer stores a 32-bit value, which a 64-bit read does not
        // take: read either width, so that the stored id comes back.
        bool found = false;
        int64_t value = store->getInt64(peru::String("lastopenmenu"), -1, &found);
        if (!found) value = store->getInt(peru::String("lastopenmenu"), -1, &found);
        // A value of another type cannot be read: an error, not a missing id.
        if (!found && store->hasValue(peru::String("lastopenmenu"))) return -1;
        return value < 0 ? 0 : int(uint32_t(value));
    } catch (const peru::CException&) {
        return -1;
    }
}

void writeLastOpenMenu(ISettingsProvider* settings, int id) {
    try {
        peru::P<peru::IValueStore> store = openSettingsKey(settings, WRITE_AND_CLEAR);
        if (store) store->setInt(peru::String("lastopenmenu"), id);
    } catch (const peru::CException&) {
    }
}

}  // namespace diravazozo5
