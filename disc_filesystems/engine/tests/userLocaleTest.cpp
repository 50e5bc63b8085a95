#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "disc_filesystems/engine/userLocale.h"

namespace {

TEST(UserLocaleTest, TagsOfLocaleNames) {
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {
        {"de_DE.UTF-8", "de-de"},
        {"en_US", "en-us"},
        {"pt_BR.ISO-8859-1@euro", "pt-br"},
        {"fr", "fr"},
        {"sr_RS@latin", "sr-rs"},
        {"fil_PH.UTF-8", "fi-ph"},
        {"es_419.UTF-8", "es"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"12_34", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localeTagOf(c.name), c.tag) << c.name;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserLocaleTest, WithoutTheUsersLocaleTheEnvironmentDecides) {
    const std::string previous = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C");
    {
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", "nl_BE.UTF-8");
        ScopedEnvironment lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(getUserLocaleTag(), "nl-be");
    }
    {
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", "sv_SE.UTF-8");
        EXPECT_EQ(getUserLocaleTag(), "sv-se");
    }
    {
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", nullptr);
        EXPECT_EQ(getUserLocaleTag(), "");
    }
    std::setlocale(LC_MESSAGES, previous.c_str());
}

}  // namespace
