// Calendar times in the machine's local time zone (fixed to Central Europe
// for the test, so that daylight saving shows).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "drive_commands/recorder_library/TimeValue.h"

namespace drive_commands::test {
namespace {

// Saves any TZ value and sets a Central European rule with daylight saving. The saved value is put
// back afterwards, or TZ is removed if it was unset. tzset runs after each change so that the C
// library rereads the zone.
class TimeValueTest : public testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_zone)
            ::setenv("TZ", m_zone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    std::optional<std::string> m_zone;
};

// Date and time parts given to FromParts, followed by the expected Seconds, Day, Month and
// ClockText.
struct PartsRow {
    uint16_t year, month, day, hour, minute, second;
    int64_t seconds;  // -2: not checked
    int32_t day_, month_;
    const char* clock;
};

// The parts are read as standard time at UTC+1, so 1970-01-01 01:00 is second 0. Likewise,
// 2010-07-01 12:00 gives 1277982000, which is 11:00 UTC, and local summer time shows that as
// 13:00. The last row lands exactly on 2^31 - 1.
TEST_F(TimeValueTest, FromPartsFollowsTheEdgeCases) {
    const PartsRow rows[] = {
        {2004, 2, 29, 12, 0, 0, 1078052400, 29, 2, "12:00:00"},
        {1970, 1, 1, 1, 0, 0, 0, 1, 1, "01:00:00"},
        // Daylight saving is taken as not in effect: summer times read one
        // hour later.
        {2010, 7, 1, 12, 0, 0, 1277982000, 1, 7, "13:00:00"},
        {2038, 1, 19, 4, 14, 7, 2147483647, 19, 1, "04:14:07"},
    };
    for (const PartsRow& row : rows) {
        TimeValue value;
        value.FromParts(row.year, row.month, row.day, row.hour, row.minute, row.second);
        EXPECT_EQ(value.Seconds(), row.seconds) << row.year;
        EXPECT_EQ(value.Day(), row.day_) << row.year;
        EXPECT_EQ(value.Month(), row.month_) << row.year;
        EXPECT_STREQ(value.ClockText(), row.clock) << row.year;
    }
}

// The year 2039 reaches mktime as tm_year 2039 without subtracting 1900, so Seconds must equal
// mktime of the same structure.
TEST_F(TimeValueTest, AYearAfter2038IsHandedOnUnchanged) {
    TimeValue value;
    value.FromParts(2039, 1, 1, 0, 0, 0);
    std::tm parts{};
    parts.tm_year = 2039;
    parts.tm_mday = 1;
    EXPECT_EQ(value.Seconds(), static_cast<int64_t>(std::mktime(&parts)));
}

// Zero is replaced by the current time. The value -1 is stored as it is and shows as 00:59:59,
// which is one second before 01:00 local time on the first day of 1970.
TEST_F(TimeValueTest, SetSecondsTakesNowForZeroAndKeepsMinusOne) {
    TimeValue value;
    const int64_t before = std::time(nullptr);
    value.SetSeconds(0);
    EXPECT_GE(value.Seconds(), before);
    value.SetSeconds(-1);
    EXPECT_EQ(value.Seconds(), -1);
    EXPECT_STREQ(value.ClockText(), "00:59:59");
}

// SetToday stores local midnight of the current day and returns the same value, which cannot be
// later than now.
TEST_F(TimeValueTest, SetTodayIsMidnight) {
    TimeValue value;
    const int64_t today = value.SetToday();
    EXPECT_EQ(value.Seconds(), today);
    EXPECT_STREQ(value.ClockText(), "00:00:00");
    EXPECT_LE(today, static_cast<int64_t>(std::time(nullptr)));
}

// localtime cannot represent the largest int64, so the clock text turns into question marks and
// Day and Month read as 0. Assign copies the seconds regardless.
TEST_F(TimeValueTest, AValueLocalTimeRejectsAnswersQuestionMarks) {
    TimeValue value(std::numeric_limits<int64_t>::max());
    EXPECT_STREQ(value.ClockText(), "??:??:??");
    EXPECT_EQ(value.Day(), 0);
    EXPECT_EQ(value.Month(), 0);
    TimeValue copy;
    copy.Assign(value);
    EXPECT_EQ(copy.Seconds(), value.Seconds());
}

}  // namespace
}  // namespace drive_commands::test
