/*
 * Checks CDateTime, a broken-down date and time whose zone field is an offset in minutes with two
 * sentinels, ZONE_UTC (1440) and ZONE_UNKNOWN (-1440). The tests cover construction and copying,
 * and the %-specifiers of format. They cover conversions to and from time values counted in
 * microseconds since 1900-01-01 UTC, and to and from Unix seconds and milliseconds. They also
 * cover DOS packed values and how out-of-range fields saturate. Local conversions depend on the
 * process time zone, so those tests first set a fixed zone for their scope through ScopedTimeZone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "peru/CDateTime.h"
#include "peru/ITimeManager.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::ScopedTimeZone;
using test::utf8;

// One second in the microsecond units that toTimeValue and fromUTCMicros use.
constexpr int64_t SECOND = 1000000;
// Microseconds from 1900-01-01 to 1970-01-01 UTC; fromUnixTime(0).toTimeValue() is expected to
// equal exactly this amount.
constexpr int64_t UNIX_EPOCH = 2208988800LL * SECOND;

// Checks all seven fields, zone included, each with its own expectation, so a mismatch reports
// which field differed.
void expectDate(const CDateTime& date, int32_t year, int32_t month, int32_t day, int32_t hour,
                int32_t minute, int32_t second, int32_t zone) {
    EXPECT_EQ(date.year, year);
    EXPECT_EQ(date.month, month);
    EXPECT_EQ(date.day, day);
    EXPECT_EQ(date.hour, hour);
    EXPECT_EQ(date.minute, minute);
    EXPECT_EQ(date.second, second);
    EXPECT_EQ(date.zone, zone);
}

TEST(DateTime, DefaultIsZeroWithUnknownZone) {
    const CDateTime date;
    expectDate(date, 0, 0, 0, 0, 0, 0, CDateTime::ZONE_UNKNOWN);
    // The sentinels are 1440 minutes, one full day, on either side of zero.
    EXPECT_EQ(CDateTime::ZONE_UNKNOWN, -1440);
    EXPECT_EQ(CDateTime::ZONE_UTC, 1440);
    // A date with an unknown zone leaves %z as literal text, and zeros pad the year to four
    // digits.
    EXPECT_EQ(utf8(date.format("%F %z")), "0000-00-00 %z");
}

TEST(DateTime, CopiesAllFields) {
    // Zone -330 is minus five and a half hours and must be copied like any other field.
    const CDateTime original(2024, 3, 7, 9, 5, 3, -330);
    const CDateTime copy(original);
    expectDate(copy, 2024, 3, 7, 9, 5, 3, -330);
    CDateTime assigned;
    assigned = original;
    expectDate(assigned, 2024, 3, 7, 9, 5, 3, -330);
}

TEST(DateTime, DescribesItselfAsAnObject) {
    // toString describes the object by its class name rather than by its date.
    EXPECT_EQ(utf8(CDateTime().toString()), "class peru::CDateTime object");
}

TEST(DateTime, FormatReplacesEverySpecifier) {
    const CDateTime date(2024, 3, 7, 9, 5, 3, CDateTime::ZONE_UTC);
    struct {
        const char* templateText;
        const char* expected;
    } const cases[] = {
        {"%Y%m%d%H%M%S", "20240307090503"},
        {"%d", "07"},
        {"%F", "2024-03-07"},
        {"%H", "09"},
        {"%m", "03"},
        {"%M", "05"},
        {"%R", "09:05"},
        {"%S", "03"},
        {"%T", "09:05:03"},
        {"%x", "07/03/24"},
        {"%X", "09:05:03"},
        {"%y", "24"},
        {"%Y", "2024"},
        {"%z", "Z"},
        {"%d.%d.%Y", "07.07.2024"},
        {"log-%F_%H-%M.txt", "log-2024-03-07_09-05.txt"},
        {"100%% %Q %a %", "100%% %Q %a %"},
        {"%%Y", "%2024"},
        {"", ""},
    };
    // Unknown specifiers (%Q, %a), a trailing lone % and %% pass through unchanged. In %%Y only
    // the second % starts a specifier, which gives %2024, and a repeated %d is replaced each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(utf8(date.format(String(c.templateText))), c.expected);
    }
    // Compared as String: characters outside ASCII in the template are copied through around the
    // replaced specifier.
    EXPECT_TRUE(date.format(String(u"%Y \u00e9")) == String(u"2024 \u00e9"));
}

TEST(DateTime, FormatYearDigits) {
    struct {
        int32_t year;
        const char* expected;
    } const cases[] = {
        {1999, "1999 99 31/12/99 1999-12-31"},
        {2000, "2000 00 31/12/00 2000-12-31"},
        {2005, "2005 05 31/12/05 2005-12-31"},
        {987, "987 87 31/12/87 0987-12-31"},
    };
    // %y keeps the last two digits, and %x is day/month/two-digit year. %Y prints the year
    // unpadded but %F pads it to four digits, so 987 becomes 987 and 0987.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const CDateTime date(c.year, 12, 31, 0, 0, 0, CDateTime::ZONE_UNKNOWN);
        EXPECT_EQ(utf8(date.format("%Y %y %x %F")), c.expected);
    }
}

TEST(DateTime, FormatZone) {
    struct {
        int32_t zone;
        const char* expected;
    } const cases[] = {
        {120, "+0200"},   {-330, "-0530"},  {-30, "-0030"},        {0, "+0000"},
        {345, "+0545"},   {1439, "+2359"},  {-1439, "-2359"},      {1440, "Z"},
        {-1440, "%z"},    {1441, "+2401"},  {std::numeric_limits<int32_t>::min(), "-3579139408"},
    };
    // Offsets print as sign, hours and minutes: -330 is 5 h 30 min, so -0530, and zero gets +0000.
    // 1441 is not clipped and gives +2401; only the exact sentinels become Z or the untouched %z.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const CDateTime date(2024, 3, 7, 9, 5, 3, c.zone);
        EXPECT_EQ(utf8(date.format("%z")), c.expected);
    }
}

TEST(DateTime, FromUnixTimeAndUTCValues) {
    // fromUnixTime takes seconds since 1970 and yields UTC fields. Its time value is the 1970
    // offset in microseconds, and toMillis is that value divided by 1000.
    const CDateTime unixEpoch = CDateTime::fromUnixTime(0);
    expectDate(unixEpoch, 1970, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC);
    EXPECT_EQ(unixEpoch.toTimeValue(), 2208988800000000);
    EXPECT_EQ(unixEpoch.toMillis(), 2208988800000);

    // Time value zero is 1900-01-01 00:00 UTC, and one microsecond earlier already shows the
    // fields of 23:59:59 on the last day of 1899.
    expectDate(CDateTime::fromUTCMicros(0), 1900, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC);
    expectDate(CDateTime::fromUTCMicros(-1), 1899, 12, 31, 23, 59, 59, CDateTime::ZONE_UTC);
    expectDate(CDateTime::fromUnixTime(-2208988800), 1900, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC);
    expectDate(CDateTime::fromUTCMillis(3918791103999), 2024, 3, 7, 9, 5, 3,
               CDateTime::ZONE_UTC);
    // 2000 is divisible by 400, so it has a Feb 29.
    expectDate(CDateTime::fromUnixTime(951782400), 2000, 2, 29, 0, 0, 0, CDateTime::ZONE_UTC);
    // 1900 is not a leap year: the day after Feb 28 is Mar 1.
    expectDate(CDateTime::fromUTCMicros(59 * 86400 * SECOND), 1900, 3, 1, 0, 0, 0,
               CDateTime::ZONE_UTC);
}

TEST(DateTime, UTCRoundTrips) {
    const CDateTime dates[] = {
        {1900, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC},     {1899, 12, 31, 23, 59, 59, CDateTime::ZONE_UTC},
        {1900, 2, 28, 12, 0, 0, CDateTime::ZONE_UTC},   {2000, 2, 29, 23, 59, 59, CDateTime::ZONE_UTC},
        {2024, 3, 7, 9, 5, 3, CDateTime::ZONE_UTC},     {1601, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC},
        {9999, 12, 31, 23, 59, 59, CDateTime::ZONE_UTC},
    };
    // Each date must survive toTimeValue followed by fromUTCMicros unchanged, including years
    // before 1900, whose values are negative. toMillis must equal the value divided by 1000.
    for (const CDateTime& date : dates) {
        SCOPED_TRACE(utf8(date.format("%F %T")));
        const int64_t value = date.toTimeValue();
        expectDate(CDateTime::fromUTCMicros(value), date.year, date.month, date.day, date.hour,
                   date.minute, date.second, CDateTime::ZONE_UTC);
        EXPECT_EQ(date.toMillis(), value / 1000);
    }
}

TEST(DateTime, ToMillisBefore1900TruncatesTowardZero) {
    const CDateTime date(1899, 12, 31, 23, 59, 59, CDateTime::ZONE_UTC);
    // One second before 1900 is -1000000 microseconds. Dividing by 1000 truncates toward zero, so
    // -1500 microseconds would give -1 millisecond rather than -2.
    EXPECT_EQ(date.toTimeValue(), -SECOND);
    EXPECT_EQ(date.toMillis(), -1000);
}

TEST(DateTime, LocalValuesCarryTheOffsetOfTheirMoment) {
    // Central Europe is UTC+1 in winter and UTC+2 in summer, so one process zone yields 60 or 120
    // depending on the moment converted.
    ScopedTimeZone zone(test::CENTRAL_EUROPE);
    const int64_t summer = 3928824000000000;  // 2024-07-01 12:00 UTC
    const int64_t winter = 3914308800000000;  // 2024-01-15 12:00 UTC
    expectDate(CDateTime::fromLocalMicros(summer), 2024, 7, 1, 14, 0, 0, 120);
    expectDate(CDateTime::fromLocalMicros(winter), 2024, 1, 15, 13, 0, 0, 60);
    expectDate(CDateTime::fromLocalMillis(summer / 1000), 2024, 7, 1, 14, 0, 0, 120);
    // Local fields with their offset convert back to the original UTC value.
    EXPECT_EQ(CDateTime::fromLocalMicros(summer).toTimeValue(), summer);
    EXPECT_EQ(CDateTime::fromLocalMicros(winter).toTimeValue(), winter);
}

TEST(DateTime, EveryZoneButUTCConvertsAsTheComputersLocalTime) {
    ScopedTimeZone zone(test::INDIA);
    const int64_t utcMidnight = 3913056000000000;  // 2024-01-01 00:00 UTC
    // The zone's own offset is not applied: only 1440 means the fields are UTC.
    for (int32_t zoneValue : {330, 120, 0, -1440, -330}) {
        SCOPED_TRACE(zoneValue);
        // Traced: 05:30 local minus the India offset of 5 h 30 min is midnight UTC, whatever the
        // zone field holds.
        EXPECT_EQ(CDateTime(2024, 1, 1, 5, 30, 0, zoneValue).toTimeValue(), utcMidnight);
    }
    // With ZONE_UTC the fields are taken as they stand, so midnight fields give the same value
    // directly.
    EXPECT_EQ(CDateTime(2024, 1, 1, 0, 0, 0, CDateTime::ZONE_UTC).toTimeValue(), utcMidnight);
}

TEST(DateTime, ToUTC) {
    ScopedTimeZone zone(test::INDIA);
    const CDateTime utc(2024, 1, 1, 2, 0, 0, CDateTime::ZONE_UTC);
    // A date already in UTC converts to itself.
    expectDate(utc.toUTC(), 2024, 1, 1, 2, 0, 0, CDateTime::ZONE_UTC);
    // Local fields across the date line and over the leap day.
    expectDate(CDateTime(2024, 1, 1, 2, 0, 0, 330).toUTC(), 2023, 12, 31, 20, 30, 0,
               CDateTime::ZONE_UTC);
    // 03:00 minus 5:30 falls on the previous day, which in 2024 is Feb 29.
    expectDate(CDateTime(2024, 3, 1, 3, 0, 0, CDateTime::ZONE_UNKNOWN).toUTC(), 2024, 2, 29, 21,
               30, 0, CDateTime::ZONE_UTC);
    // 1900 has no Feb 29, so the day before Mar 1 is Feb 28.
    expectDate(CDateTime(1900, 3, 1, 3, 0, 0, CDateTime::ZONE_UNKNOWN).toUTC(), 1900, 2, 28, 21,
               30, 0, CDateTime::ZONE_UTC);
}

TEST(DateTime, Now) {
    ScopedTimeZone zone(test::INDIA);
    const CDateTime utc = CDateTime::nowUTC();
    EXPECT_EQ(utc.zone, CDateTime::ZONE_UTC);
    EXPECT_GE(utc.year, 2024);
    const CDateTime local = CDateTime::nowLocal();
    // nowLocal carries the process zone's offset, here 330 minutes.
    EXPECT_EQ(local.zone, 330);
    // Taken one after the other: at most a few seconds apart.
    const int64_t difference = CDateTime(local.year, local.month, local.day, local.hour,
                                         local.minute, local.second, CDateTime::ZONE_UTC)
                                   .toTimeValue() -
                               utc.toTimeValue() - 330 * 60 * SECOND;
    // Reading the local fields as if they were UTC and removing the 330-minute offset leaves the
    // time that passed between the two calls. That time cannot be negative, because nowUTC ran
    // first.
    EXPECT_GE(difference, 0);
    EXPECT_LT(difference, 60 * SECOND);
}

TEST(DateTime, DosDateTime) {
    const CDateTime date(2024, 3, 7, 9, 59, 58, CDateTime::ZONE_UNKNOWN);
    const int64_t packed = date.toDosDateTime();
    // Packing traced: 2024-1980=44 goes in bits 25-31, month 3 in 21-24, day 7 in 16-20, hour 9 in
    // 11-15, minute 59 in 5-10 and 58/2=29 in bits 0-4.
    EXPECT_EQ(packed, (44 << 25) | (3 << 21) | (7 << 16) | (9 << 11) | (59 << 5) | 29);
    // The packed form carries no zone, so the unpacked date has ZONE_UNKNOWN whatever zone went
    // in.
    expectDate(CDateTime::fromDosDateTime(packed), 2024, 3, 7, 9, 59, 58,
               CDateTime::ZONE_UNKNOWN);
    // Two-second resolution: an odd second comes back one lower.
    const CDateTime odd(2024, 3, 7, 9, 59, 59, CDateTime::ZONE_UTC);
    // 59/2 stores 29, which unpacks as 58.
    expectDate(CDateTime::fromDosDateTime(odd.toDosDateTime()), 2024, 3, 7, 9, 59, 58,
               CDateTime::ZONE_UNKNOWN);

    // 1980-01-01 packs as month 1 (1<<21) plus day 1 (1<<16), which is 0x00210000, with all year
    // bits zero.
    EXPECT_EQ(CDateTime(1980, 1, 1, 0, 0, 0, 0).toDosDateTime(), 0x00210000);
    expectDate(CDateTime::fromDosDateTime(0x00210000), 1980, 1, 1, 0, 0, 0,
               CDateTime::ZONE_UNKNOWN);
}

TEST(DateTime, DosDateTimeEdges) {
    // Years from 2044 set the top bit: the value is negative, and reads back
    // the same whether it comes sign-extended or as an unsigned 32-bit value.
    const CDateTime last(2107, 12, 31, 23, 59, 58, CDateTime::ZONE_UNKNOWN);
    const int64_t packed = last.toDosDateTime();
    EXPECT_LT(packed, 0);
    // 2107 is 127 years after 1980, the largest 7-bit year, so bit 31 is set and the 32-bit value
    // is negative.
    EXPECT_EQ(packed, static_cast<int32_t>(0xFF9FBF7DU));
    expectDate(CDateTime::fromDosDateTime(packed), 2107, 12, 31, 23, 59, 58,
               CDateTime::ZONE_UNKNOWN);
    // The same bit pattern, passed zero-extended as a positive 64-bit number, unpacks to the same
    // date.
    expectDate(CDateTime::fromDosDateTime(0xFF9FBF7DLL), 2107, 12, 31, 23, 59, 58,
               CDateTime::ZONE_UNKNOWN);

    // Years the format cannot hold wrap modulo 128; fields never spill into
    // their neighbours.
    expectDate(CDateTime::fromDosDateTime(CDateTime(1979, 12, 31, 0, 0, 0, 0).toDosDateTime()),
               2107, 12, 31, 0, 0, 0, CDateTime::ZONE_UNKNOWN);
    // 2108 is offset 128, which wraps to 0 and reads back as 1980. In the same way, 1979 (offset
    // -1) read back as 2107.
    expectDate(CDateTime::fromDosDateTime(CDateTime(2108, 1, 1, 0, 0, 0, 0).toDosDateTime()),
               1980, 1, 1, 0, 0, 0, CDateTime::ZONE_UNKNOWN);
    // Each field is masked to its width: month 17 keeps 1 and day 33 keeps 1, while hour 32,
    // minute 64 and second 64/2=32 all keep 0.
    expectDate(CDateTime::fromDosDateTime(CDateTime(2024, 17, 33, 32, 64, 64, 0).toDosDateTime()),
               2024, 1, 1, 0, 0, 0, CDateTime::ZONE_UNKNOWN);
    // A default date has year 0, offset -1980, which modulo 128 is 68, so 2048; month and day stay
    // 0.
    expectDate(CDateTime::fromDosDateTime(CDateTime().toDosDateTime()), 2048, 0, 0, 0, 0, 0,
               CDateTime::ZONE_UNKNOWN);
}

TEST(DateTime, AbsurdValuesSaturate) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    // Fields far beyond any calendar push the time value to the int64 maximum instead of wrapping.
    EXPECT_EQ(CDateTime(big, big, big, big, big, big, CDateTime::ZONE_UTC).toTimeValue(), max);
    // As local time, whatever the zone rules make of such a date.
    EXPECT_GT(CDateTime(big, 1, 1, 0, 0, 0, CDateTime::ZONE_UNKNOWN).toTimeValue(), 0);
    // A huge negative year with a non-UTC zone goes through local conversion and must still come
    // out negative.
    EXPECT_LT(CDateTime(-big, 1, 1, 0, 0, 0, 60).toTimeValue(), 0);
    // toUTC still marks the result as UTC for a date this far out.
    EXPECT_EQ(CDateTime(big, 1, 1, 0, 0, 0, 60).toUTC().zone, CDateTime::ZONE_UTC);
    // Scaling the largest millisecond count up must reach the same zone offset as the largest
    // microsecond count.
    EXPECT_EQ(CDateTime::fromLocalMillis(max).zone, CDateTime::fromLocalMicros(max).zone);
    // Both extremes still yield a year about 292,000 years either side of 1900, the reach of a
    // signed 64-bit microsecond count.
    EXPECT_EQ(CDateTime::fromUnixTime(max).year, 294177);
    EXPECT_EQ(CDateTime::fromUTCMillis(std::numeric_limits<int64_t>::min()).year, -290378);
}

} // namespace
} // namespace peru
