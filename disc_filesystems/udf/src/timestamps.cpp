/*
 * Turns local wall-clock times into recorded timestamps, using time zone data from the C library.
 * readZone samples a year hour by hour with localtime_r and pins each daylight change to the
 * second with findTransition. It stores the changes as month/week/weekday rules with biases in
 * minutes. currentTimeZoneInformation caches that per year behind a mutex, and makeTimestamp uses
 * isDaylightSeason to shift local time to standard time and record it with the standard offset.
 */
#include "disc_filesystems/udf/timestamps.h"

#include "disc_filesystems/udf/udfStructures.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace fs::udf {

namespace {

using namespace std::chrono;

int64_t toMinutesSinceEpoch(const SystemTime& time)
{
    const sys_days day = year_month_day{year{time.year}, month{time.month}, std::chrono::day{time.day}};
    // Days since 1970-01-01 times 1440 plus the minutes of the day; seconds and milliseconds are
    // not counted.
    return int64_t(day.time_since_epoch().count()) * 1440 + time.hour * 60 + time.minute;
}

SystemTime fromMinutesSinceEpoch(int64_t minutes, const SystemTime& keep)
{
    int64_t days = minutes / 1440;
    int64_t minuteOfDay = minutes % 1440;
    // Division truncates toward zero, so negative values are moved to the previous day; e.g. -1
    // gives day -1 and minute 1439, 23:59 on 1969-12-31.
    if (minuteOfDay < 0) {
        minuteOfDay += 1440;
        --days;
    }
    const sys_days day{std::chrono::days{days}};
    const year_month_day date{day};
    // Seconds and milliseconds come from keep; the day of week is recomputed.
    SystemTime result = keep;
    result.year = static_cast<uint16_t>(int(date.year()));
    result.month = static_cast<uint16_t>(unsigned(date.month()));
    result.day = static_cast<uint16_t>(unsigned(date.day()));
    result.dayOfWeek = static_cast<uint16_t>(weekday{day}.c_encoding());
    result.hour = static_cast<uint16_t>(minuteOfDay / 60);
    result.minute = static_cast<uint16_t>(minuteOfDay % 60);
    return result;
}

// The transition at instant `at` (the first second of the new offset) as a
// rule: its local date read with the offset in force before it.
SystemTime transitionRule(time_t at, long offsetBefore)
{
    // Adding the old offset and reading the result as UTC gives the wall-clock time as shown just
    // before the change.
    const time_t shifted = at + offsetBefore;
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    const unsigned daysInMonth =
        unsigned(year_month_day_last{year{fields.tm_year + 1900}, month_day_last{month{unsigned(fields.tm_mon + 1)}}}.day());
    SystemTime rule;
    rule.month = static_cast<uint16_t>(fields.tm_mon + 1);
    rule.dayOfWeek = static_cast<uint16_t>(fields.tm_wday);
    // Day becomes the week of the month, 1 to 4, or 5 for the last such weekday; e.g. the 26th of
    // a 31-day month gives 5 since 33 > 31, and the 8th gives 2.
    rule.day = static_cast<uint16_t>(unsigned(fields.tm_mday) + 7 > daysInMonth ? 5 : (fields.tm_mday - 1) / 7 + 1);
    rule.hour = static_cast<uint16_t>(fields.tm_hour);
    rule.minute = static_cast<uint16_t>(fields.tm_min);
    rule.second = static_cast<uint16_t>(fields.tm_sec);
    return rule;
}

bool isDaylight(time_t at)
{
    std::tm fields{};
    // A failed conversion counts as standard time.
    return localtime_r(&at, &fields) && fields.tm_isdst > 0;
}

// The first second in (low, high] whose daylight state differs from low's.
time_t findTransition(time_t low, time_t high)
{
    const bool before = isDaylight(low);
    // Keeps low in the starting state and high in the other, halving until they are one second
    // apart.
    while (high - low > 1) {
        const time_t middle = low + (high - low) / 2;
        if (isDaylight(middle) == before)
            low = middle;
        else
            high = middle;
    }
    return high;
}

STimeZoneInformation readZone(int yearNumber)
{
    // Re-reads the TZ setting so later changes to it are picked up.
    tzset();
    STimeZoneInformation zone;
    std::tm start{};
    start.tm_year = yearNumber - 1900;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    std::tm end = start;
    end.tm_year += 1;
    const time_t first = mktime(&start);
    const time_t last = mktime(&end);
    // On failure, returns before valid is set.
    if (first == time_t(-1) || last == time_t(-1))
        return zone;

    bool haveStandard = false;
    bool haveDaylight = false;
    long standardOffset = 0;
    long daylightOffset = 0;
    bool previousDaylight = false;
    for (time_t at = first; at <= last; at += 3600) {
        std::tm fields{};
        if (!localtime_r(&at, &fields))
            return zone;
        const bool daylight = fields.tm_isdst > 0;
        if (daylight) {
            haveDaylight = true;
            daylightOffset = fields.tm_gmtoff;
        } else {
            haveStandard = true;
            standardOffset = fields.tm_gmtoff;
        }
        // A change within the last hour is located to the second; the daylight start is expressed
        // in standard time and the standard start in daylight time.
        if (at != first && daylight != previousDaylight) {
            const time_t transition = findTransition(at - 3600, at);
            if (daylight)
                zone.daylightDate = transitionRule(transition, standardOffset);
            else
                zone.standardDate = transitionRule(transition, daylightOffset);
        }
        previousDaylight = daylight;
    }
    zone.valid = true;
    if (!haveStandard) {
        // A year spent wholly in daylight time takes its bias from that offset and has no rules.
        zone.bias = int32_t(-daylightOffset / 60);
        zone.daylightDate = SystemTime{};
        return zone;
    }
    // Bias is the minutes to add to local time to get UTC; e.g. an offset of +3600 seconds gives
    // -60.
    zone.bias = int32_t(-standardOffset / 60);
    // Rules are kept only as a pair; with either one missing, both are cleared.
    if (!haveDaylight || zone.daylightDate.month == 0 || zone.standardDate.month == 0) {
        zone.daylightDate = SystemTime{};
        zone.standardDate = SystemTime{};
        return zone;
    }
    // E.g. daylight time one hour ahead of standard gives -60.
    zone.daylightBias = int32_t(-(daylightOffset - standardOffset) / 60);
    return zone;
}

}  // namespace

STimeZoneInformation timeZoneInformationForYear(int year) { return readZone(year); }

STimeZoneInformation currentTimeZoneInformation()
{
    static std::mutex lock;
    static int cachedYear = 0;
    static STimeZoneInformation cached;

    const time_t now = time(nullptr);
    std::tm fields{};
    if (!localtime_r(&now, &fields))
        return {};
    const int yearNumber = fields.tm_year + 1900;
    // The year is read outside the lock; the zone is re-read only when the year changes.
    std::lock_guard<std::mutex> guard(lock);
    if (cachedYear != yearNumber) {
        cached = readZone(yearNumber);
        cachedYear = yearNumber;
    }
    return cached;
}

bool isDaylightSeason(const SystemTime& local, const STimeZoneInformation& zone)
{
    if (!zone.valid || zone.daylightDate.month == 0)
        return false;
    const bool afterDaylightStart = compareWithTransitionRule(local, zone.daylightDate) >= 0;
    const bool beforeStandardStart = compareWithTransitionRule(local, zone.standardDate) < 0;
    // When daylight time starts in an earlier month than standard time, the season lies between
    // the two; otherwise it wraps the year end, e.g. October to April, and either side counts.
    if (zone.daylightDate.month < zone.standardDate.month)
        return afterDaylightStart && beforeStandardStart;
    return afterDaylightStart || beforeStandardStart;
}

Timestamp makeTimestamp(const SystemTime& local, const STimeZoneInformation& zone)
{
    int16_t timeZone = kUnspecifiedTimeZone;
    int32_t correction = 0;
    if (zone.valid) {
        // The recorded offset comes from the standard bias, so the time is shifted by the season's
        // bias below; e.g. 14:00 in daylight time with daylightBias -60 is recorded as 13:00.
        timeZone = static_cast<int16_t>(-zone.bias);
        if (zone.daylightDate.month != 0)
            correction = isDaylightSeason(local, zone) ? zone.daylightBias : zone.standardBias;
    }
    const bool validDate = year_month_day{year{local.year}, month{local.month}, std::chrono::day{local.day}}.ok();
    // An invalid date is recorded unshifted.
    const SystemTime recorded =
        validDate ? fromMinutesSinceEpoch(toMinutesSinceEpoch(local) + correction, local) : local;

    Timestamp stamp{};
    // Type 1 goes in bits 12 and up, and the offset in minutes goes in the low 12 bits as a two's
    // complement value.
    stamp.typeAndTimezone = static_cast<uint16_t>((1u << 12) | (uint16_t(timeZone) & 0x0FFF));
    stamp.year = static_cast<int16_t>(recorded.year);
    stamp.month = static_cast<uint8_t>(recorded.month);
    stamp.day = static_cast<uint8_t>(recorded.day);
    stamp.hour = static_cast<uint8_t>(recorded.hour);
    stamp.minute = static_cast<uint8_t>(recorded.minute);
    stamp.second = static_cast<uint8_t>(recorded.second);
    // E.g. 567 ms gives 56 centiseconds and 70 hundreds of microseconds.
    stamp.centiseconds = static_cast<uint8_t>(recorded.milliseconds / 10);
    stamp.hundredsOfMicroseconds = static_cast<uint8_t>((recorded.milliseconds % 10) * 10);
    stamp.microseconds = 0;
    return stamp;
}

Timestamp makeTimestamp(const SystemTime& local) { return makeTimestamp(local, currentTimeZoneInformation()); }

Timestamp makeCurrentTimestamp()
{
    const auto now = system_clock::now();
    const time_t seconds = system_clock::to_time_t(now);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm fields{};
    localtime_r(&seconds, &fields);
    SystemTime local;
    local.year = static_cast<uint16_t>(fields.tm_year + 1900);
    local.month = static_cast<uint16_t>(fields.tm_mon + 1);
    local.day = static_cast<uint16_t>(fields.tm_mday);
    local.dayOfWeek = static_cast<uint16_t>(fields.tm_wday);
    local.hour = static_cast<uint16_t>(fields.tm_hour);
    local.minute = static_cast<uint16_t>(fields.tm_min);
    local.second = static_cast<uint16_t>(fields.tm_sec);
    // Times before the epoch give a negative remainder, which is clamped to 0.
    local.milliseconds = static_cast<uint16_t>(milliseconds < 0 ? 0 : milliseconds);
    return makeTimestamp(local);
}

}  // namespace fs::udf
