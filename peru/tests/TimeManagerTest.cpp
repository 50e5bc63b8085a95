/*
 * Tests the global ITimeManager, which converts time values counted from the start of 1900 in UTC
 * into DateTimeFields and back. The values come as microseconds or milliseconds. The tests cover
 * leap years and the carry of out-of-range fields. They also check saturation at the int64 limits
 * and bounds on the current time. Local time is checked under TZ rules set by ScopedTimeZone,
 * including the repeated autumn hour. utcDateTimeToMicros takes its fields by reference and writes
 * the weekday back into them. Conversions to fields split off the microseconds below a
 * millisecond, and conversions back drop them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "peru/ITimeManager.h"
#include "peru/getGlobalObject.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::ScopedTimeZone;

// Units in microseconds, so DAY is 86400000000.
constexpr int64_t SECOND = 1000000;
constexpr int64_t MINUTE = 60 * SECOND;
constexpr int64_t HOUR = 60 * MINUTE;
constexpr int64_t DAY = 24 * HOUR;

// Fields not set here, such as microsecond, weekday and offsets, keep the defaults of
// DateTimeFields.
DateTimeFields makeFields(int32_t year, int32_t month, int32_t day, int32_t hour = 0,
                          int32_t minute = 0, int32_t second = 0, int32_t millisecond = 0) {
    DateTimeFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    fields.millisecond = millisecond;
    return fields;
}

// Compares only the calendar and clock fields. Callers check the microsecond, weekday and offsets
// on their own.
void expectCalendar(const DateTimeFields& actual, const DateTimeFields& expected) {
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
    EXPECT_EQ(actual.millisecond, expected.millisecond);
}

// dayOfWeek counts from Sunday as 0: the second before the epoch has 0 and the epoch itself has 1.
// Example: 5011200000000 / DAY = 58 days, and 31 + 27 gives February 28. The next day, at 59 days,
// is already March 1.
struct UTCCase {
    const char* name;
    int64_t micros;
    DateTimeFields fields;
    int32_t dayOfWeek;
};

// Expected values computed independently (Python's datetime).
const UTCCase utcCases[] = {
    {"epoch", 0, makeFields(1900, 1, 1), 1},
    {"second before epoch", -SECOND, makeFields(1899, 12, 31, 23, 59, 59), 0},
    {"1900 has no Feb 29", 5011200000000, makeFields(1900, 2, 28), 3},
    {"day after Feb 28 1900", 5097600000000, makeFields(1900, 3, 1), 4},
    {"leap day 2000", 3160814400000000, makeFields(2000, 2, 29, 12), 2},
    {"unix epoch", 2208988800LL * SECOND, makeFields(1970, 1, 1), 4},
    {"2024", 3918791103000000, makeFields(2024, 3, 7, 9, 5, 3), 4},
    {"2100 has no Feb 29", 6316531200000000, makeFields(2100, 3, 1), 1},
    {"1601", -9435484800000000, makeFields(1601, 1, 1), 1},
    {"year 1", -59926608000000000, makeFields(1, 1, 1), 1},
    {"year 9999", 255611289599000000, makeFields(9999, 12, 31, 23, 59, 59), 5},
    {"milliseconds", 3918791103250000, makeFields(2024, 3, 7, 9, 5, 3, 250), 4},
};

TEST(TimeManager, MicrosToUTCFieldsAndBack) {
    const P<ITimeManager>& manager = getTimeManager();
    for (const UTCCase& c : utcCases) {
        SCOPED_TRACE(c.name);
        const DateTimeFields fields = manager->microsToUTCDateTime(c.micros);
        expectCalendar(fields, c.fields);
        EXPECT_EQ(fields.microsecond, 0);
        EXPECT_EQ(fields.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(fields.zoneOffsetMinutes, 0);
        EXPECT_EQ(fields.appliedOffset, 0);

        DateTimeFields input = c.fields;
        // Filling the weekday with a value out of range shows that utcDateTimeToMicros ignores the
        // given weekday and overwrites it.
        input.dayOfWeek = -7;
        EXPECT_EQ(manager->utcDateTimeToMicros(input), c.micros);
        EXPECT_EQ(input.dayOfWeek, c.dayOfWeek);
        // Every case holds whole milliseconds, so dividing by 1000 is exact, even for -SECOND.
        EXPECT_EQ(manager->utcDateTimeToMillis(input), c.micros / 1000);
        expectCalendar(manager->millisToUTCDateTime(c.micros / 1000), c.fields);
    }
}

TEST(TimeManager, LeapYearsDecideTheLengthOfFebruary) {
    const P<ITimeManager>& manager = getTimeManager();
    struct {
        int32_t year;
        int64_t days;
    } const years[] = {{1900, 1}, {1996, 2}, {2000, 2}, {2023, 1}, {2024, 2}, {2100, 1}, {2400, 2}};
    for (const auto& year : years) {
        SCOPED_TRACE(year.year);
        DateTimeFields february = makeFields(year.year, 2, 28);
        DateTimeFields march = makeFields(year.year, 3, 1);
        EXPECT_EQ(manager->utcDateTimeToMicros(march) - manager->utcDateTimeToMicros(february),
                  year.days * DAY);
    }
}

TEST(TimeManager, MicrosecondsBelowTheMillisecondAreSplitOffAndDropped) {
    const P<ITimeManager>& manager = getTimeManager();
    // 250000 microseconds give millisecond 250, and the 123 left over go into the microsecond
    // field.
    const int64_t value = 3918791103250000 + 123;
    DateTimeFields fields = manager->microsToUTCDateTime(value);
    EXPECT_EQ(fields.millisecond, 250);
    EXPECT_EQ(fields.microsecond, 123);
    EXPECT_EQ(manager->utcDateTimeToMicros(fields), value - 123);

    // Before 1900 the fields still count forward from the start of the second.
    fields = manager->microsToUTCDateTime(-1);
    expectCalendar(fields, makeFields(1899, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(fields.microsecond, 999);
}

TEST(TimeManager, FieldsOutOfRangeCarryOver) {
    const P<ITimeManager>& manager = getTimeManager();
    struct {
        const char* name;
        DateTimeFields given;
        DateTimeFields same;
    } const cases[] = {
        {"month 13", makeFields(2023, 13, 1), makeFields(2024, 1, 1)},
        {"month 0", makeFields(2024, 0, 1), makeFields(2023, 12, 1)},
        {"day 0", makeFields(2024, 3, 0), makeFields(2024, 2, 29)},
        {"Feb 29 1900", makeFields(1900, 2, 29), makeFields(1900, 3, 1)},
        {"hour 24", makeFields(1999, 12, 31, 24), makeFields(2000, 1, 1)},
        {"negative second", makeFields(1900, 1, 1, 0, 0, -1), makeFields(1899, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateTimeFields given = c.given;
        DateTimeFields same = c.same;
        EXPECT_EQ(manager->utcDateTimeToMicros(given), manager->utcDateTimeToMicros(same));
    }
}

TEST(TimeManager, ValuesBeyondTheRangeSaturate) {
    const P<ITimeManager>& manager = getTimeManager();
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    // Every field at the int32 maximum overflows the result, which clamps to the int64 maximum. A
    // huge negative year clamps to the minimum.
    DateTimeFields late = makeFields(big, big, big, big, big, big, big);
    EXPECT_EQ(manager->utcDateTimeToMicros(late), std::numeric_limits<int64_t>::max());
    DateTimeFields early = makeFields(-big, 1, 1);
    EXPECT_EQ(manager->utcDateTimeToMicros(early), std::numeric_limits<int64_t>::min());

    // The calendar covers the whole 64-bit range.
    const DateTimeFields last = manager->microsToUTCDateTime(std::numeric_limits<int64_t>::max());
    // 2^63 microseconds is about 292277 years of 365.2425 days, which lands the year at 1900 +
    // 292277 = 294177.
    EXPECT_EQ(last.year, 294177);
    const DateTimeFields first = manager->microsToUTCDateTime(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(first.year, -290378);
    // A millisecond value too large to fit as microseconds still yields that same last year.
    EXPECT_EQ(manager->millisToUTCDateTime(std::numeric_limits<int64_t>::max()).year, 294177);
}

TEST(TimeManager, CurrentTime) {
    const P<ITimeManager>& manager = getTimeManager();
    const int64_t before = manager->getCurrentTimeMicros();
    const int64_t millis = manager->getCurrentTimeMillis();
    const int64_t after = manager->getCurrentTimeMicros();
    // The millisecond reading is bracketed by the two microsecond readings taken around it.
    EXPECT_LE(before / 1000, millis);
    EXPECT_LE(millis, after / 1000);
    DateTimeFields year2024 = makeFields(2024, 1, 1);
    EXPECT_GT(before, manager->utcDateTimeToMicros(year2024));

    const DateTimeFields utc = manager->getUTCDateTime();
    const int64_t later = manager->getCurrentTimeMicros();
    DateTimeFields utcCopy = utc;
    const int64_t utcValue = manager->utcDateTimeToMicros(utcCopy);
    // getUTCDateTime carries whole seconds, with millisecond 0. Its value may therefore fall up to
    // one second below the instant it was read, so the lower bound rounds `after` down to the
    // second.
    EXPECT_GE(utcValue, after - after % SECOND);
    EXPECT_LE(utcValue, later);
    EXPECT_EQ(utc.millisecond, 0);
    EXPECT_EQ(utc.zoneOffsetMinutes, 0);
}

TEST(TimeManager, AccessorGivesOneObject) {
    EXPECT_EQ(getTimeManager().get(), getTimeManager().get());
    EXPECT_EQ(getTimeManager().get(), getGlobalObject<ITimeManager>().get());
}

// utc is a time value. appliedOffset is the full offset in effect at that instant, daylight saving
// included. standardOffset is the zone's base offset. Both are in microseconds.
struct LocalCase {
    const char* name;
    const char* zone;
    int64_t utc;
    DateTimeFields local;
    int64_t appliedOffset;
    int64_t standardOffset;
};

// Central Europe switched on 2024-03-31 and 2024-10-27, both at 01:00 UTC.
const LocalCase localCases[] = {
    {"summer", test::CENTRAL_EUROPE, 3928824000000000, makeFields(2024, 7, 1, 14), 2 * HOUR, HOUR},
    {"winter", test::CENTRAL_EUROPE, 3914308800000000, makeFields(2024, 1, 15, 13), HOUR, HOUR},
    {"before spring switch", test::CENTRAL_EUROPE, 3920835600000000 - SECOND,
     makeFields(2024, 3, 31, 1, 59, 59), HOUR, HOUR},
    {"at spring switch", test::CENTRAL_EUROPE, 3920835600000000, makeFields(2024, 3, 31, 3),
     2 * HOUR, HOUR},
    {"before autumn switch", test::CENTRAL_EUROPE, 3938979600000000 - SECOND,
     makeFields(2024, 10, 27, 2, 59, 59), 2 * HOUR, HOUR},
    {"hour after autumn switch", test::CENTRAL_EUROPE, 3938983200000000,
     makeFields(2024, 10, 27, 3), HOUR, HOUR},
    {"half hour zone crosses the date", test::INDIA, 3913043400000000, makeFields(2024, 1, 1, 2),
     330 * MINUTE, 330 * MINUTE},
    {"utc", "UTC0", 3913043400000000, makeFields(2023, 12, 31, 20, 30), 0, 0},
    {"west of Greenwich", "EST5EDT,M3.2.0,M11.1.0", 3928824000000000, makeFields(2024, 7, 1, 8),
     -4 * HOUR, -5 * HOUR},
};

TEST(TimeManager, LocalTimeFollowsTheZoneRules) {
    const P<ITimeManager>& manager = getTimeManager();
    for (const LocalCase& c : localCases) {
        SCOPED_TRACE(c.name);
        // The zone rule is set only for this case and is undone when the loop body ends.
        ScopedTimeZone zone(c.zone);
        const DateTimeFields local = manager->microsToLocalDateTime(c.utc);
        expectCalendar(local, c.local);
        EXPECT_EQ(local.appliedOffset, c.appliedOffset);
        EXPECT_EQ(local.standardOffset, c.standardOffset);
        // zoneOffsetMinutes is the applied offset in minutes, for example 330 for the half-hour
        // zone.
        EXPECT_EQ(local.zoneOffsetMinutes, c.appliedOffset / MINUTE);
        expectCalendar(manager->millisToLocalDateTime(c.utc / 1000), c.local);

        EXPECT_EQ(manager->getTimeZoneOffsetAt(c.utc), c.appliedOffset);
        // The offset without an argument is always the standard one, even in summer.
        EXPECT_EQ(manager->getTimeZoneOffset(), c.standardOffset);
        EXPECT_EQ(manager->utcMicrosToLocal(c.utc), c.utc + c.appliedOffset);
        EXPECT_EQ(manager->localMicrosToUTC(c.utc + c.appliedOffset), c.utc);

        EXPECT_EQ(manager->localDateTimeToMicros(c.local), c.utc);
        EXPECT_EQ(manager->localDateTimeToMillis(c.local), c.utc / 1000);
        // Converting fields to UTC returns fields whose applied offset is zero.
        DateTimeFields utc = manager->localToUTC(c.local);
        EXPECT_EQ(manager->utcDateTimeToMicros(utc), c.utc);
        EXPECT_EQ(utc.appliedOffset, 0);
        expectCalendar(manager->utcToLocal(manager->microsToUTCDateTime(c.utc)), c.local);
    }
}

TEST(TimeManager, RepeatedLocalHourAtTheAutumnSwitch) {
    const P<ITimeManager>& manager = getTimeManager();
    ScopedTimeZone zone(test::CENTRAL_EUROPE);
    const int64_t switchTime = 3938979600000000;  // 2024-10-27 01:00 UTC
    // 02:00 to 03:00 local time happens twice; UTC values tell them apart.
    const DateTimeFields summer = manager->microsToLocalDateTime(switchTime - HOUR);
    const DateTimeFields winter = manager->microsToLocalDateTime(switchTime);
    expectCalendar(summer, makeFields(2024, 10, 27, 2));
    expectCalendar(winter, makeFields(2024, 10, 27, 2));
    EXPECT_EQ(summer.zoneOffsetMinutes, 120);
    EXPECT_EQ(winter.zoneOffsetMinutes, 60);
    // The local wall time alone is ambiguous: either reading is right.
    const int64_t utc = manager->localDateTimeToMicros(makeFields(2024, 10, 27, 2));
    EXPECT_TRUE(utc == switchTime - HOUR || utc == switchTime) << utc;
}

TEST(TimeManager, LocalConversionKeepsMilliseconds) {
    const P<ITimeManager>& manager = getTimeManager();
    ScopedTimeZone zone(test::INDIA);
    // 250 ms and 7 microseconds past the instant. The 7 microseconds are lost on the way back.
    const int64_t utc = 3913043400000000 + 250 * 1000 + 7;
    const DateTimeFields local = manager->microsToLocalDateTime(utc);
    EXPECT_EQ(local.millisecond, 250);
    EXPECT_EQ(local.microsecond, 7);
    EXPECT_EQ(manager->localDateTimeToMicros(local), utc - 7);
}

TEST(TimeManager, LocalRecordOfNowCarriesTheWholeOffset) {
    const P<ITimeManager>& manager = getTimeManager();
    // In POSIX TZ rules the sign is inverted, so NPT-5:45 is 5 h 45 min east of UTC. None of these
    // zones has daylight saving, so the standard offset is also the applied one.
    for (const char* zoneRule : {test::INDIA, "UTC0", "NPT-5:45"}) {
        SCOPED_TRACE(zoneRule);
        ScopedTimeZone zone(zoneRule);
        const int64_t offset = manager->getTimeZoneOffset();
        const int64_t before = manager->getCurrentTimeMicros();
        DateTimeFields local = manager->getLocalDateTime();
        const int64_t after = manager->getCurrentTimeMicros();
        EXPECT_EQ(local.zoneOffsetMinutes, offset / MINUTE);
        EXPECT_EQ(local.millisecond, 0);
        // The local fields read as UTC, minus the offset, give the UTC instant. It must lie
        // between the readings, rounded down to the second like the UTC record.
        const int64_t asUTC = manager->utcDateTimeToMicros(local) - offset;
        EXPECT_GE(asUTC, before - before % SECOND);
        EXPECT_LE(asUTC, after);
    }
}

} // namespace
} // namespace peru
