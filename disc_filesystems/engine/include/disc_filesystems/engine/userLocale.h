#pragma once
#include <string>

// The user's locale as a lower-case tag: the two-letter language, "-" and the
// two-letter country ("de-de"); without a country only the language. Read
// from the process's message locale, else from the environment (LC_ALL,
// LC_MESSAGES, LANG); "C" and "POSIX" name no language and give "".
std::string getUserLocaleTag();
// The same for a locale name such as "de_DE.UTF-8@euro".
std::string localeTagOf(const std::string& localeName);
