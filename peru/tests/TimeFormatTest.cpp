/*
 * Tests the date and time text of win32::CTimeManager under locales chosen through LC_ALL, and the
 * helper that strips seconds from a time format. ScopedLocale sets the locale around each check,
 * and each format call reads it again. The C-style locales give a two-digit year and hours with
 * minutes. The value is formatted without any time zone shift, and a locale that is not installed
 * gives the C text. Installed locales are checked only when present. FixedTexts replaces the two
 * single formats so the rule formatDateTime uses to join them can be tested on its own.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CTimeManager.h"
#include "peru/win32/localeDateTimeFormat.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::utf8;

// Time values in these tests count microseconds.
constexpr int64_t SECOND = 1000000;

// Sets LC_ALL for the life of the object; the formats read the environment's
// locale at each call.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        // A set but empty LC_ALL still returns non-null here, so it is restored rather than unset.
        if (const char* previous = std::getenv("LC_ALL")) m_previous = previous;
        setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (m_previous) {
            setenv("LC_ALL", m_previous->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    // Copying is deleted so that exactly one destructor restores the environment.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Probes the locale without changing the current one: newlocale returns null when the name
    // cannot be loaded, and otherwise the handle is freed at once.
    static bool isInstalled(const char* name) {
        locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
        if (locale == nullptr) return false;
        freelocale(locale);
        return true;
    }

private:
    std::optional<std::string> m_previous;
};

// micros is a framework time value, and date and time are the expected C-locale texts. Value 0
// formats as 01/01/00, and -SECOND falls on the last minute before it. The leap day case adds
// 999999 microseconds to show that the sub-second part never rounds the minute up.
struct FormatCase {
    const char* name;
    int64_t micros;
    const char* date;
    const char* time;
};

// 2024-03-07 09:05:03.250 and other moments, as time values.
const FormatCase cLocaleCases[] = {
    {"morning", 3918791103250000, "03/07/24", "09:05"},
    {"epoch", 0, "01/01/00", "00:00"},
    {"last second of a year", 3944678399 * SECOND, "12/31/24", "23:59"},
    {"before the epoch", -SECOND, "12/31/99", "23:59"},
    {"leap day", 3160814400 * SECOND + 999999, "02/29/00", "12:00"},
};

TEST(TimeFormat, CLocalesGiveTheirShortDateAndTimeWithoutSeconds) {
    const P<ITimeManager> manager = createObject<win32::CTimeManager>(__FILE__, __LINE__);
    // All three names must give the same texts.
    for (const char* localeName : {"C", "C.UTF-8", "POSIX"}) {
        ScopedLocale locale(localeName);
        for (const FormatCase& c : cLocaleCases) {
            SCOPED_TRACE(std::string(localeName) + " " + c.name);
            EXPECT_EQ(utf8(manager->formatDate(c.micros)), c.date);
            EXPECT_EQ(utf8(manager->formatTime(c.micros)), c.time);
            // The combined text is the date, one space, then the time.
            EXPECT_EQ(utf8(manager->formatDateTime(c.micros)), std::string(c.date) + " " + c.time);
        }
    }
}

TEST(TimeFormat, NoZoneConversionIsMade) {
    const P<ITimeManager> manager = createObject<win32::CTimeManager>(__FILE__, __LINE__);
    ScopedLocale locale("C.UTF-8");
    // The zone has a fixed offset of 330 minutes, yet the text matches the C case. This shows the
    // value is formatted as UTC.
    test::ScopedTimeZone zone(test::INDIA);
    EXPECT_EQ(utf8(manager->formatDateTime(3918791103250000)), "03/07/24 09:05");
}

TEST(TimeFormat, ALocaleThatIsNotInstalledFormatsAsC) {
    const char* missing = "xx_XX.UTF-8";
    // The fallback is tested only when this name truly cannot be loaded.
    ASSERT_FALSE(ScopedLocale::isInstalled(missing));
    const P<ITimeManager> manager = createObject<win32::CTimeManager>(__FILE__, __LINE__);
    ScopedLocale locale(missing);
    EXPECT_EQ(utf8(manager->formatDateTime(3918791103250000)), "03/07/24 09:05");
}

TEST(TimeFormat, InstalledLocalesUseTheirOwnFormats) {
    struct LocaleCase {
        const char* locale;
        const char* date;
        const char* time;
    };
    const LocaleCase cases[] = {
        {"de_DE.UTF-8", "07.03.2024", "09:05"},
        {"en_US.UTF-8", "03/07/2024", "09:05 AM"},
        {"en_GB.UTF-8", "07/03/24", "09:05"},
    };
    const P<ITimeManager> manager = createObject<win32::CTimeManager>(__FILE__, __LINE__);
    std::string missing;
    // A missing locale is recorded and skipped so the installed ones are still checked. The skip
    // comes last, so earlier EXPECT failures still count.
    for (const LocaleCase& c : cases) {
        if (!ScopedLocale::isInstalled(c.locale)) {
            missing += std::string(" ") + c.locale;
            continue;
        }
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(c.locale);
        EXPECT_EQ(utf8(manager->formatDate(3918791103250000)), c.date);
        EXPECT_EQ(utf8(manager->formatTime(3918791103250000)), c.time);
    }
    if (!missing.empty()) GTEST_SKIP() << "locales not installed:" << missing;
}

// Stands in for locales whose date or time text is empty.
class FixedTexts : public win32::CTimeManager {
public:
    FixedTexts(const char16_t* date, const char16_t* time) : m_date(date), m_time(time) {}
    // Only the two single formats are overridden, so formatDateTime runs the inherited joining
    // code on these exact texts.
    String formatDate(int64_t) const override { return stringFromWChar(m_date.c_str()); }
    String formatTime(int64_t) const override { return stringFromWChar(m_time.c_str()); }

private:
    std::u16string m_date;
    std::u16string m_time;
};

TEST(TimeFormat, DateTimeJoinsWhatTheLocaleGives) {
    struct JoinCase {
        const char16_t* date;
        const char16_t* time;
        const char* joined;
    };
    // An empty time leaves the date alone without a trailing space. An empty date gives an empty
    // result even when a time exists.
    const JoinCase cases[] = {
        {u"07.03.2024", u"09:05", "07.03.2024 09:05"},
        {u"07.03.2024", u"", "07.03.2024"},
        {u"", u"09:05", ""},
        {u"", u"", ""},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.joined);
        const P<ITimeManager> manager = createObject<FixedTexts>(__FILE__, __LINE__, c.date, c.time);
        EXPECT_EQ(utf8(manager->formatDateTime(0)), c.joined);
    }
}

TEST(TimeFormat, SecondsAndTheirSeparatorLeaveTheTimeFormat) {
    struct SecondsCase {
        const char* format;
        const char* withoutSeconds;
    };
    const SecondsCase cases[] = {
        {"%H:%M:%S", "%H:%M"},
        {"%T", "%H:%M"},
        {"%r", "%I:%M %p"},
        {"%p %I:%M:%S", "%p %I:%M"},
        {"%H.%M.%S", "%H.%M"},
        {"%H時%M分%S秒", "%H時%M分"},
        {"%Hh%Mm%Ss", "%Hh%Mm"},
        {"%k:%M:%OS", "%k:%M"},
        {"%H:%M", "%H:%M"},
        {"100%%S %H:%M", "100%%S %H:%M"},
        {"", ""},
    };
    for (const SecondsCase& c : cases) {
        SCOPED_TRACE(c.format);
        // %S is removed along with the separator before it, or with the unit text after it. %T and
        // %r become their forms without seconds. %OS counts as seconds. %%S is a literal percent
        // followed by S and is kept. A format without seconds comes back unchanged.
        EXPECT_EQ(win32::timeFormatWithoutSeconds(c.format, "%I:%M:%S %p"), c.withoutSeconds);
    }
    // An empty second argument still turns %r into the 12-hour form without seconds.
    EXPECT_EQ(win32::timeFormatWithoutSeconds("%r", ""), "%I:%M %p");
}

} // namespace
} // namespace peru
