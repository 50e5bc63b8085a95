#pragma once
// Runs a check under several process locales, to show that a result does not
// depend on the locale: the "C" locale, C.UTF-8 and any of a few others that
// this system has. The locale in force before is restored afterwards.

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace peru::test {

inline constexpr const char* localesToTry[] = {"C", "C.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8",
                                               "en_US.UTF-8"};

// Sets the locale in force at its construction again when it goes.
class LocaleRestorer {
public:
    LocaleRestorer() : m_previous(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleRestorer() { std::setlocale(LC_ALL, m_previous.c_str()); }
    LocaleRestorer(const LocaleRestorer&) = delete;
    LocaleRestorer& operator=(const LocaleRestorer&) = delete;

private:
    std::string m_previous;
};

// Calls check() once under each locale that can be set.
template <class Check>
void forEachLocale(Check&& check) {
    const LocaleRestorer restorer;
    for (const char* locale : localesToTry) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        SCOPED_TRACE(testing::Message() << "locale " << locale);
        check();
    }
}

} // namespace peru::test
