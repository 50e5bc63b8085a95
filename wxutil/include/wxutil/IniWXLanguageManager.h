#pragma once
// Registers the process-wide wx language manager as a listener of the
// language manager, once per process, during static initialisation: every
// translation unit that includes this header holds a registration object.

class IniWXLanguageManager {
public:
    // True when this call registered the listener, false when an earlier
    // call did.
    static bool _init();
};

namespace {
[[maybe_unused]] const bool wxLanguageManagerRegistration = IniWXLanguageManager::_init();
}
