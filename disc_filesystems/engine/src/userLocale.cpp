#include "disc_filesystems/engine/userLocale.h"

#include <clocale>
#include <cstdlib>

namespace {

// Each part of the tag is read into a buffer of this many bytes.
constexpr size_t kPartBuffer = 32;

bool isLetters(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text.substr(0, kPartBuffer - 1);
}

bool namesNoLanguage(const char* name) {
    return !name || !*name || std::string(name) == "C" || std::string(name) == "POSIX" ||
           std::string(name).rfind("C.", 0) == 0;
}

}  // namespace

std::string localeTagOf(const std::string& localeName) {
    // language[_territory][.codeset][@modifier]
    const std::string base = localeName.substr(0, localeName.find_first_of(".@"));
    if (base == "C" || base == "POSIX")
        return {};
    const size_t underscore = base.find('_');
    const std::string language = base.substr(0, underscore);
    const std::string country = underscore == std::string::npos ? std::string() : base.substr(underscore + 1);
    std::string tag;
    // The two-letter ISO 639 name; a longer code stands in with its first two
    // letters, as an abbreviated language name would.
    if (isLetters(language))
        tag = lower(language.substr(0, 2));
    // Only a two-letter ISO 3166 name makes a country; "es_419" has none.
    if (!tag.empty() && country.size() == 2 && isLetters(country))
        tag.append("-").append(lower(country));
    return tag;
}

std::string getUserLocaleTag() {
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    if (namesNoLanguage(name)) {
        // The process did not take the user's locale; read what it would
        // have taken.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                name = value;
                break;
            }
        }
    }
    return name ? localeTagOf(name) : std::string();
}
