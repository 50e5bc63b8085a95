// Formatting under the "C" locale whatever locale the thread uses.

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "peru/snprintfCLocale.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace peru {
namespace {

// Compares the locale's radix character, read through nl_langinfo_l, with a comma, so the test can
// tell localized output from C-locale output.
bool usesDecimalComma(locale_t locale) {
    return std::strcmp(nl_langinfo_l(RADIXCHAR, locale), ",") == 0;
}

// Returns null both when the locale cannot be loaded and when it loads but uses a point; in the
// second case it frees the locale first.
locale_t openCommaLocale(const char* name) {
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale && !usesDecimalComma(locale)) {
        freelocale(locale);
        return static_cast<locale_t>(nullptr);
    }
    return locale;
}

// A locale with a decimal comma: an installed one, else one compiled with
// localedef into a temporary folder; null when neither is possible.
class CommaLocale {
public:
    CommaLocale() {
        // Installed locales are tried first, and the first one with a decimal comma is kept.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
            if ((locale = openCommaLocale(name))) return;
        }
        // Without localedef on the path no locale can be built, so locale stays null and the test
        // skips.
        if (std::system("command -v localedef >/dev/null 2>&1") != 0) return;
        folder = std::filesystem::temp_directory_path() /
                 ("peru-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::string command = "localedef -c -i de_DE -f UTF-8 '" + folder.string() +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        // The status is not checked: whether the locale was built is decided by the newlocale call
        // below.
        [[maybe_unused]] const int status = std::system(command.c_str());
        // LOCPATH points glibc at the compiled locale only for this newlocale call and is removed
        // afterwards.
        setenv("LOCPATH", folder.c_str(), 1);
        {
#ifdef __SANITIZE_ADDRESS__
            // glibc keeps the parsed LOCPATH of newlocale without freeing it.
            __lsan::ScopedDisabler glibcKeepsThePath;
#endif
            locale = openCommaLocale("de_DE.UTF-8");
        }
        unsetenv("LOCPATH");
    }

    // remove_all with an error_code reports failure without throwing, so the destructor cannot
    // throw.
    ~CommaLocale() {
        if (locale) freelocale(locale);
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    locale_t locale = static_cast<locale_t>(nullptr);

private:
    std::filesystem::path folder;
};

TEST(SnprintfCLocaleTest, DecimalPointUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.locale) GTEST_SKIP() << "no locale with a decimal comma can be made";
    // uselocale changes only this thread's locale, and the previous one is restored before any
    // check runs.
    const locale_t previous = uselocale(comma.locale);
    char localized[32];
    std::snprintf(localized, sizeof localized, "%f", 0.5);
    char buffer[32];
    const int written = snprintfCLocale(buffer, sizeof buffer, "%f", 0.5);
    uselocale(previous);
    EXPECT_STREQ(localized, "0,500000");  // the locale is really in effect
    EXPECT_STREQ(buffer, "0.500000");
    // The count excludes the terminator.
    EXPECT_EQ(written, 8);
}

TEST(SnprintfCLocaleTest, TextIsCutToTheBuffer) {
    char buffer[4];
    std::memset(buffer, 'x', sizeof buffer);
    // As with snprintf, the full length of "12345-ab", 8, is returned although only "123" and the
    // terminator fit.
    EXPECT_EQ(snprintfCLocale(buffer, sizeof buffer, "%d-%s", 12345, "ab"), 8);
    EXPECT_STREQ(buffer, "123");
    char untouched = 'x';
    // A size of 0 writes nothing, not even a terminator, yet still returns 4 for "1.00".
    EXPECT_EQ(snprintfCLocale(&untouched, 0, "%.2f", 1.0), 4);
    EXPECT_EQ(untouched, 'x');
}

} // namespace
} // namespace peru
