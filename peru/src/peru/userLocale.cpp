#include "peru/userLocale.h"

#include <cstdlib>
#include <string>

#include "peru/stringConv.h"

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
    std::string name = setting ? setting : "";
    // language[_territory][.codeset][@modifier]
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return String("en-US");
    const size_t separator = name.find('_');
    if (separator != std::string::npos) name[separator] = '-';
    return stringFromUTF8(name.c_str());
}

} // namespace peru
