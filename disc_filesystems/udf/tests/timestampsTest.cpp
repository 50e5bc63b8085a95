/*
 * Checks that a local calendar time becomes a UDF timestamp and that the process time zone is read
 * as rule-based zone information. Timestamp cases take a zone built by hand, convert it with
 * makeTimestamp and compare every field; each expects local standard time, with the zone's offset
 * in the type-and-zone word. Zone cases set TZ through ScopedTimeZone, read the zone for 2026 with
 * timeZoneInformationForYear and compare biases and switch rules. The last test feeds that reading
 * back into makeTimestamp.
 */
#include "disc_filesystems/udf/timestamps.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

using namespace fs::udf;

namespace {

// Seconds and milliseconds default to zero, which is why most expected rows end in zeros.
SystemTime at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second = 0,
              uint16_t milliseconds = 0)
{
    SystemTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.milliseconds = milliseconds;
    return time;
}

// Builds a switch rule in the usual form: dayOfWeek 0 is Sunday, and day holds the occurrence
// within the month, with 5 meaning the last.
SystemTime rule(uint16_t month, uint16_t occurrence, uint16_t hour)
{
    SystemTime time;
    time.month = month;
    time.dayOfWeek = 0;
    time.day = occurrence;
    time.hour = hour;
    return time;
}

// Central Europe: one hour east of UTC, daylight time from the last Sunday of
// March to the last Sunday of October.
STimeZoneInformation centralEurope()
{
    STimeZoneInformation zone;
    zone.valid = true;
    // Adding the bias to local time gives UTC, so a zone east of UTC has a negative bias; in
    // summer daylightBias adds a further −60.
    zone.bias = -60;
    zone.daylightBias = -60;
    // Daylight time starts at 02:00 and ends at 03:00.
    zone.daylightDate = rule(3, 5, 2);
    zone.standardDate = rule(10, 5, 3);
    return zone;
}

// Eastern Australia: ten hours east, daylight time from October to April.
STimeZoneInformation easternAustralia()
{
    STimeZoneInformation zone;
    zone.valid = true;
    zone.bias = -600;
    zone.daylightBias = -60;
    // Within one year the October start comes after the April end, so the daylight period wraps
    // over the new year.
    zone.daylightDate = rule(10, 1, 2);
    zone.standardDate = rule(4, 1, 3);
    return zone;
}

// All fields are defaulted and valid is false, which the last case expects to be recorded as an
// unspecified offset.
STimeZoneInformation unreadable() { return {}; }

STimeZoneInformation withoutDaylightTime()
{
    STimeZoneInformation zone;
    zone.valid = true;
    // Five hours west of UTC with no switch rules, so no daylight adjustment ever applies.
    zone.bias = 300;
    return zone;
}

struct STimestampCase {
    const char* name;
    STimeZoneInformation (*zone)();
    SystemTime local;
    std::vector<int> expected;  // type and zone, year, month, day, hour, minute, second, cs, hundreds of us, us
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const STimestampCase& timestampCase) { return out << timestampCase.name; }

std::vector<int> fieldsOf(const Timestamp& stamp)
{
    return {stamp.typeAndTimezone, stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
            stamp.centiseconds, stamp.hundredsOfMicroseconds, stamp.microseconds};
}

class UdfTimestamp : public ::testing::TestWithParam<STimestampCase> {};

TEST_P(UdfTimestamp, recordsLocalStandardTimeWithTheZoneOffset)
{
    EXPECT_EQ(GetParam().expected, fieldsOf(makeTimestamp(GetParam().local, GetParam().zone())));
}

// In 0x103C the top four bits give type 1 and the low twelve bits the offset 0x03C, which is +60
// minutes. 0x258 is +600, 0xED4 is 3796 − 4096 = −300 in twelve-bit two's complement, and 0x801 is
// −2047 for an unspecified offset. 678 ms splits into 67 centiseconds and 80 hundreds of
// microseconds; 5 ms splits into 0 and 50. Shifting 00:30 on 1 July back an hour lands on 23:30 on
// 30 June.
INSTANTIATE_TEST_SUITE_P(
    Cases, UdfTimestamp,
    ::testing::Values(
        STimestampCase{"summerIsShiftedBackAnHour", centralEurope, at(2026, 7, 15, 14, 30, 45, 678),
                       {0x103C, 2026, 7, 15, 13, 30, 45, 67, 80, 0}},
        STimestampCase{"winterIsKept", centralEurope, at(2026, 1, 15, 14, 30, 0, 5),
                       {0x103C, 2026, 1, 15, 14, 30, 0, 0, 50, 0}},
        STimestampCase{"shiftCrossesMidnightAndMonth", centralEurope, at(2026, 7, 1, 0, 30),
                       {0x103C, 2026, 6, 30, 23, 30, 0, 0, 0, 0}},
        STimestampCase{"southernSummerWrapsTheYear", easternAustralia, at(2026, 1, 10, 12, 0),
                       {0x1258, 2026, 1, 10, 11, 0, 0, 0, 0, 0}},
        STimestampCase{"southernWinterIsKept", easternAustralia, at(2026, 7, 10, 12, 0),
                       {0x1258, 2026, 7, 10, 12, 0, 0, 0, 0, 0}},
        STimestampCase{"westOfUtcIsNegative", withoutDaylightTime, at(2026, 7, 10, 12, 0),
                       {0x1ED4, 2026, 7, 10, 12, 0, 0, 0, 0, 0}},
        STimestampCase{"unreadableZoneIsUnspecified", unreadable, at(2026, 7, 10, 12, 0),
                       {0x1801, 2026, 7, 10, 12, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UdfTimestamp, currentTimeIsLocalTimeOfType1)
{
    const Timestamp now = makeCurrentTimestamp();
    // The top four bits of typeAndTimezone carry the type.
    EXPECT_EQ(1, now.typeAndTimezone >> 12);
    // The clock is live, so year and month get only loose bounds.
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_EQ(0, now.microseconds);
}

// Sets TZ for one test and restores it.
class ScopedTimeZone {
public:
    // Keeps any previous TZ value, and calls tzset so that the C library rereads the zone at once.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // With no previous value TZ is removed again; tzset makes the restored zone take effect
        // for later tests.
        if (m_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_old.c_str(), 1);
        tzset();
    }

private:
    std::string m_old;
};

struct SZoneCase {
    const char* name;
    const char* zone;
    int32_t bias;
    int32_t daylightBias;
    std::vector<int> daylightRule;  // month, weekday, occurrence, hour
    std::vector<int> standardRule;
};

std::ostream& operator<<(std::ostream& out, const SZoneCase& zoneCase) { return out << zoneCase.name; }

class SystemTimeZone : public ::testing::TestWithParam<SZoneCase> {};

TEST_P(SystemTimeZone, isReadInTheUsualRuleForm)
{
    const SZoneCase& expected = GetParam();
    ScopedTimeZone scoped(expected.zone);
    const STimeZoneInformation zone = timeZoneInformationForYear(2026);
    ASSERT_TRUE(zone.valid);
    EXPECT_EQ(expected.bias, zone.bias);
    // None of these zones gives standard time an extra bias.
    EXPECT_EQ(0, zone.standardBias);
    EXPECT_EQ(expected.daylightBias, zone.daylightBias);
    const auto ruleOf = [](const SystemTime& rule) {
        return std::vector<int>{rule.month, rule.dayOfWeek, rule.day, rule.hour};
    };
    EXPECT_EQ(expected.daylightRule, ruleOf(zone.daylightDate));
    EXPECT_EQ(expected.standardRule, ruleOf(zone.standardDate));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, SystemTimeZone,
    ::testing::Values(SZoneCase{"utc", "UTC0", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      SZoneCase{"centralEurope", "CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, {3, 0, 5, 2}, {10, 0, 5, 3}},
                      SZoneCase{"easternAustralia", "AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, {10, 0, 1, 2}, {4, 0, 1, 3}},
                      SZoneCase{"easternUs", "EST5EDT,M3.2.0,M11.1.0", 300, -60, {3, 0, 2, 2}, {11, 0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemTimeZone, summerTimestampOfTheSystemZoneIsStandardTime)
{
    ScopedTimeZone scoped("CET-1CEST,M3.5.0,M10.5.0/3");
    // 14:00 on 15 July falls in summer time under the TZ rule, so the stamp records 13:00 with an
    // offset of +60 minutes.
    const Timestamp stamp = makeTimestamp(at(2026, 7, 15, 14, 0), timeZoneInformationForYear(2026));
    EXPECT_EQ(13, stamp.hour);
    EXPECT_EQ(0x103C, stamp.typeAndTimezone);
}

}  // namespace
