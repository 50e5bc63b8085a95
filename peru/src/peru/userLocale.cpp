/*
 * Reports the user's locale as the tag that win32::localeTagOf gives for the first non-empty value
 * of LC_ALL, LC_MESSAGES and LANG, or for an empty setting when none of them is set.
 */
#include "peru/userLocale.h"

#include <cstdlib>

#include "peru/stringConv.h"
#include "win32/machineInformation.h"

namespace peru {

namespace {

const char* messageLocaleSetting() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return nullptr;
}

} // namespace

String getUserDefaultLocaleName() {
    const char* setting = messageLocaleSetting();
    return stringFromUTF8(win32::localeTagOf(setting ? setting : "").c_str());
}

} // namespace peru
