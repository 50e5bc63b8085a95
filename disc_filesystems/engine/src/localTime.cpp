/*
 * Turns a UTC time, counted in nanoseconds from 1601, into local time in the same unit. When flag
 * is 0, utcToLocalNanoseconds adds the offset localtime_r reports for that instant. Otherwise, or
 * when that fails, it applies zone rules. readZoneInfo steps through the current year a day at a
 * time to find where daylight time starts and ends. currentZoneInfo caches that result per zone
 * and year under a mutex, and byZoneInfo checks a date against those rules with compareAt. The
 * calendar helpers do all date arithmetic on day counts from 1970-01-01.
 */
#include "disc_filesystems/engine/localTime.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsTo1970 = 11644473600;

int64_t floorDivide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    // Rounds toward negative infinity where / truncates toward zero: -1 / 7 gives -1, not 0, so
    // days before 1970 still land in the right era and week.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Counts years from March, so February and its leap day end the year. For 1970-01-01 this
    // gives year 1969, day of year 306 and 135080 days into era 4, and 584388 + 135080 - 719468 =
    // 0.
    year -= month <= 2;
    const int64_t era = floorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

CivilDate civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = floorDivide(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int weekdayOfDays(int64_t days) {
    // Day 0 is a Thursday, which is weekday 4 when Sunday is 0, hence the shift.
    const int64_t shifted = days + 4;
    return static_cast<int>(shifted - floorDivide(shifted, 7) * 7);
}

int daysInMonth(int64_t year, int month) {
    // The gap between this month's first day and the next month's: February 2024 gives 29.
    return static_cast<int>(daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                            daysFromCivil(year, month, 1));
}

// A local date in seconds since 1970 broken into its fields; the year kept
// wide so that far dates still compare correctly.
struct LocalDate {
    int64_t year;
    SystemTime fields;
};

LocalDate breakDown(int64_t seconds, int milliseconds) {
    const int64_t days = floorDivide(seconds, kSecondsPerDay);
    const int64_t secondOfDay = seconds - days * kSecondsPerDay;
    const CivilDate civil = civilFromDays(days);
    LocalDate date{civil.year, {}};
    date.fields.year = static_cast<uint16_t>(civil.year);
    date.fields.month = static_cast<uint16_t>(civil.month);
    date.fields.day = static_cast<uint16_t>(civil.day);
    date.fields.dayOfWeek = static_cast<uint16_t>(weekdayOfDays(days));
    date.fields.hour = static_cast<uint16_t>(secondOfDay / 3600);
    date.fields.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    date.fields.second = static_cast<uint16_t>(secondOfDay % 60);
    date.fields.milliseconds = static_cast<uint16_t>(milliseconds);
    return date;
}

int compareAt(int64_t year, const SystemTime& date, const SystemTime& rule) {
    // A date in another month compares by month alone, whatever the rule's day.
    if (date.month != rule.month)
        return date.month < rule.month ? -1 : 1;
    const int month = date.month;
    if (month < 1 || month > 12)
        return 0;
    const int64_t first = daysFromCivil(year, month, 1);
    // The rule's day is an occurrence of its weekday in the month, clamped to 1-5, where 5 means
    // the last one.
    const int occurrence = rule.day < 1 ? 1 : rule.day > 5 ? 5 : rule.day;
    // Example: Sunday, occurrence 5, March 2024. March 1 is a Friday, so the first Sunday is day
    // 3, and four more weeks give 31. That fits the month, so the rule falls on the 31st; in a
    // month with only four Sundays the loop steps back a week.
    int day = 1 + (static_cast<int>(rule.dayOfWeek % 7) - weekdayOfDays(first) + 7) % 7 + (occurrence - 1) * 7;
    const int lastDay = daysInMonth(year, month);
    while (day > lastDay)
        day -= 7;
    const int64_t dateKey = (((int64_t{date.day} * 24 + date.hour) * 60 + date.minute) * 60 + date.second) * 1000 +
                            date.milliseconds;
    const int64_t ruleKey =
        (((int64_t{day} * 24 + rule.hour) * 60 + rule.minute) * 60 + rule.second) * 1000 + rule.milliseconds;
    return dateKey < ruleKey ? -1 : dateKey > ruleKey ? 1 : 0;
}

// The zone's offsets and this year's transition rules, read from the time
// zone database through localtime_r. Rule times are wall-clock times before
// the transition, as the system's zone information gives them.
struct ZoneInfo {
    int64_t standardOffset = 0;
    bool hasDaylight = false;
    int64_t daylightOffset = 0;
    SystemTime daylightDate;
    SystemTime standardDate;
};

bool localAt(int64_t seconds, std::tm& out) {
    const auto t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// Turns a transition instant into a rule in the wall-clock time before it. A day within the last
// seven of the month becomes occurrence 5, and any other day becomes its week: March 31 gives 5
// and March 10 gives 2.
SystemTime ruleOf(int64_t transition, int64_t offsetBefore) {
    const LocalDate wall = breakDown(transition + offsetBefore, 0);
    SystemTime rule = wall.fields;
    const int lastDay = daysInMonth(wall.year, rule.month);
    rule.day = static_cast<uint16_t>(rule.day + 7 > lastDay ? 5 : (rule.day - 1) / 7 + 1);
    rule.year = 0;
    return rule;
}

ZoneInfo readZoneInfo() {
    ZoneInfo zone;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::tm nowTm{};
    if (!localAt(now, nowTm))
        return zone;
    zone.standardOffset = nowTm.tm_gmtoff;
    const int64_t year = nowTm.tm_year + 1900;
    // The scan runs from a day before this year to a day after it, so a change on January 1 or
    // December 31 still shows up between two daily samples.
    const int64_t begin = daysFromCivil(year, 1, 1) * kSecondsPerDay - kSecondsPerDay;
    const int64_t end = daysFromCivil(year + 1, 1, 1) * kSecondsPerDay + kSecondsPerDay;
    bool foundStart = false;
    bool foundEnd = false;
    std::tm previous{};
    if (!localAt(begin, previous))
        return zone;
    for (int64_t t = begin + kSecondsPerDay; t <= end; t += kSecondsPerDay) {
        std::tm current{};
        if (!localAt(t, current))
            return zone;
        if ((current.tm_isdst > 0) != (previous.tm_isdst > 0)) {
            // The first second of the new state lies in (t - 1 day, t].
            int64_t low = t - kSecondsPerDay;
            int64_t high = t;
            // Bisects to the first second in the new state, keeping low in the old state and high
            // in the new one.
            while (high - low > 1) {
                const int64_t middle = low + (high - low) / 2;
                std::tm probe{};
                if (!localAt(middle, probe))
                    return zone;
                if ((probe.tm_isdst > 0) == (current.tm_isdst > 0))
                    high = middle;
                else
                    low = middle;
            }
            const SystemTime rule = ruleOf(high, previous.tm_gmtoff);
            // Only transitions whose wall-clock time falls in this year are kept, and only the
            // first of each kind.
            if (breakDown(high + previous.tm_gmtoff, 0).year == year) {
                if (current.tm_isdst > 0 && !foundStart) {
                    foundStart = true;
                    zone.daylightDate = rule;
                    zone.daylightOffset = current.tm_gmtoff;
                    zone.standardOffset = previous.tm_gmtoff;
                } else if (current.tm_isdst <= 0 && !foundEnd) {
                    foundEnd = true;
                    zone.standardDate = rule;
                    zone.daylightOffset = previous.tm_gmtoff;
                    zone.standardOffset = current.tm_gmtoff;
                }
            }
        }
        previous = current;
    }
    // Rules are used only when both a start and an end were found; otherwise byZoneInfo applies
    // one fixed offset.
    zone.hasDaylight = foundStart && foundEnd;
    // Without a full pair, and outside daylight time, the offset in effect now becomes the fixed
    // offset.
    if (!zone.hasDaylight && nowTm.tm_isdst <= 0)
        zone.standardOffset = nowTm.tm_gmtoff;
    return zone;
}

// Nanoseconds since 1601 pass the signed 64-bit range in 1893, so the 64 bits
// are read as unsigned: that covers 1601 to 2185 and keeps present-day times
// right.
uint64_t unsignedNanoseconds(int64_t nanoseconds) {
    return static_cast<uint64_t>(nanoseconds);
}

int64_t secondsSince1970(int64_t nanoseconds) {
    return static_cast<int64_t>(unsignedNanoseconds(nanoseconds) / kNanosecondsPerSecond) - kSecondsTo1970;
}

// Reading the zone takes a search through the year; the result is kept until
// the zone or the year changes.
ZoneInfo currentZoneInfo() {
    // The cache is shared by every thread and guarded by the mutex; the key is built before the
    // lock is taken.
    static std::mutex lock;
    static std::string cachedKey;
    static ZoneInfo cached;
    tzset();
    std::tm now{};
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
    const char* tz = std::getenv("TZ");
    // An unset TZ is keyed as a newline, so it differs from an empty TZ. The year is part of the
    // key because the rules are read for one year only.
    const std::string key = std::string(tz ? tz : "\n") + '\n' + tzname[0] + '\n' + tzname[1] + '\n' +
                            std::to_string(timezone) + '\n' + std::to_string(now.tm_year);
    std::lock_guard<std::mutex> guard(lock);
    if (key != cachedKey) {
        cached = readZoneInfo();
        cachedKey = key;
    }
    return cached;
}

int64_t addSeconds(int64_t nanoseconds, int64_t seconds) {
    // Unsigned arithmetic wraps, so a negative offset subtracts: -3600 seconds takes one hour off.
    return static_cast<int64_t>(unsignedNanoseconds(nanoseconds) +
                                static_cast<uint64_t>(seconds) * static_cast<uint64_t>(kNanosecondsPerSecond));
}

int64_t byZoneInfo(int64_t utcNanoseconds) {
    const ZoneInfo zone = currentZoneInfo();
    if (!zone.hasDaylight)
        return addSeconds(utcNanoseconds, zone.standardOffset);
    const int64_t utcSeconds = secondsSince1970(utcNanoseconds);
    const int milliseconds =
        static_cast<int>(unsignedNanoseconds(utcNanoseconds) % kNanosecondsPerSecond / 1000000);
    // The start rule is given in standard time, the end rule in daylight time.
    const LocalDate standard = breakDown(utcSeconds + zone.standardOffset, milliseconds);
    const LocalDate daylight = breakDown(utcSeconds + zone.daylightOffset, milliseconds);
    const bool afterStart = compareAt(standard.year, standard.fields, zone.daylightDate) >= 0;
    const bool beforeEnd = compareAt(daylight.year, daylight.fields, zone.standardDate) < 0;
    // A start month before the end month means daylight time lies inside one calendar year.
    // Otherwise it spans the new year, and either test alone is enough.
    const bool northern = zone.daylightDate.month < zone.standardDate.month;
    const bool inDaylight = northern ? afterStart && beforeEnd : afterStart || beforeEnd;
    return addSeconds(utcNanoseconds, inDaylight ? zone.daylightOffset : zone.standardOffset);
}

}  // namespace

int compareWithTransitionRule(const SystemTime& date, const SystemTime& rule) {
    // Compares in the date's own year, so the rule's occurrence resolves to a day of that year.
    return compareAt(date.year, date, rule);
}

int64_t utcToLocalNanoseconds(int64_t utcNanoseconds, int32_t flag) {
    // Flag 0 asks the system for the offset at that very instant; any other flag, or a failed
    // localtime_r, goes through the cached rules.
    if (flag == 0) {
        const int64_t utcSeconds = secondsSince1970(utcNanoseconds);
        std::tm local{};
        if (localAt(utcSeconds, local))
            return addSeconds(utcNanoseconds, local.tm_gmtoff);
    }
    return byZoneInfo(utcNanoseconds);
}
