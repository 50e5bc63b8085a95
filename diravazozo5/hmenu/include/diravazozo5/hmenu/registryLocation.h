#pragma once
// The value store of a key below the current user's hive: the settings path
// (Windows form, with backslashes) and a sub-key are joined behind
// "HKEY_CURRENT_USER\", every backslash becomes "/", and the result is opened
// as a path of the "registry" scheme.

#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

namespace diravazozo5::hmenu {

// The store of the key with the access mode (1 read, 3 read-write);
// errors are thrown as the value-store manager throws them, and a location no
// factory serves throws too.
peru::P<peru::IValueStore> openRegistryStore(const peru::String& settingsKey, const char* subKey, int mode);

} // namespace diravazozo5::hmenu
