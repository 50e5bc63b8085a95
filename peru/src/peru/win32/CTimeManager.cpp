/*
 * Converts between instants and calendar fields, where an instant is a signed 64-bit count of
 * microseconds since 1900-01-01 UTC. The helpers in the anonymous namespace do the UTC calendar
 * arithmetic with floor division, so instants before 1900 work, and they saturate at the 64-bit
 * limits. The C library's zone rules, loaded by tzset in the constructor, supply the offsets.
 * Local results are built as the UTC instant plus the offset at that instant, then split into
 * fields; local-to-UTC goes through mktime. getLocalDateTime, getUTCDateTime, localToUTC and
 * utcToLocal clear sub-second and zone fields through calendarOnly, while the micros and millis
 * conversions keep them.
 */
#include "peru/win32/CTimeManager.h"

#include <ctime>
#include <limits>

#include "localeDateTimeFormat.h"
#include "peru/createObject.h"

namespace peru::win32 {

namespace {

constexpr int64_t MICROS_PER_SECOND = 1000000;
constexpr int64_t MICROS_PER_MINUTE = 60 * MICROS_PER_SECOND;
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t MICROS_PER_DAY = SECONDS_PER_DAY * MICROS_PER_SECOND;
// Seconds from 1900-01-01 to the Unix epoch 1970-01-01 (25567 days).
constexpr int64_t UNIX_EPOCH_SECONDS = 2208988800;
constexpr int64_t DAYS_1900_TO_1970 = UNIX_EPOCH_SECONDS / SECONDS_PER_DAY;
constexpr int64_t INT64_MAX_VALUE = std::numeric_limits<int64_t>::max();
constexpr int64_t INT64_MIN_VALUE = std::numeric_limits<int64_t>::min();

// Rounds toward negative infinity, where / truncates toward zero. For floorDiv(-7, 2), the
// division gives -3; the remainder is nonzero and the signs differ, so the result is -4. A
// negative instant therefore falls on the earlier day.
int64_t floorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

// For a positive divisor; no intermediate product, so no overflow at the
// ends of the 64-bit range.
int64_t floorMod(int64_t value, int64_t divisor) {
    const int64_t remainder = value % divisor;
    // Example: floorMod(-1, 7) has remainder -1 and returns 6.
    return remainder < 0 ? remainder + divisor : remainder;
}

// Overflow can only happen when both operands share a sign, so the sign of b picks which limit to
// return.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    return b > 0 ? INT64_MAX_VALUE : INT64_MIN_VALUE;
}

// On overflow the result takes the limit whose sign matches the true product; opposite operand
// signs give the minimum.
int64_t saturatingMultiply(int64_t a, int64_t b) {
    int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) {
        return product;
    }
    return ((a < 0) != (b < 0)) ? INT64_MIN_VALUE : INT64_MAX_VALUE;
}

// Days since 1900-01-01 of a date of the proleptic Gregorian calendar
// (month 1 to 12; the day may lie outside its month and carries over).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // The year is counted from March, so January and February belong to the previous year and the
    // leap day falls last.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years of 146097 days; floorDiv keeps yearOfEra in 0 to 399 for negative years.
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Example, 1900-01-01: year 1899, era 4, yearOfEra 299, dayOfYear 306, dayOfEra 109513; then 4
    // * 146097 + 109513 - 719468 + 25567 = 0.
    return era * 146097 + dayOfEra - 719468 + DAYS_1900_TO_1970;
}

// Inverse of daysFromCivil; sets only year, month and day. Example: day 0 gives era 4, dayOfEra
// 109513, yearOfEra 299, dayOfYear 306 and monthIndex 10, hence 1900-01-01.
void civilFromDays(int64_t daysSince1900, DateTimeFields& fields) {
    const int64_t days = daysSince1900 - DAYS_1900_TO_1970 + 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // monthIndex 0 is March, and indexes 10 and 11 are January and February, which is why a month
    // of 2 or less adds one to the year below.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    fields.year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    fields.month = static_cast<int32_t>(month);
    fields.day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
}

// 1900-01-01 was a Monday.
int32_t dayOfWeekOf(int64_t daysSince1900) {
    // Day 0 gives 1 and day -1 gives 0, so values run from 0 to 6 with 0 for Sunday; floorMod
    // keeps days before 1900 in that range.
    return static_cast<int32_t>(floorMod(daysSince1900 + 1, 7));
}

// The fields read as UTC, down to the millisecond. Fields out of range carry
// over into the larger units; the result saturates at the 64-bit limits.
int64_t fieldsToMicros(DateTimeFields& fields) {
    // Months outside 1 to 12 move whole years first: month 14 of 2023 becomes February 2024, and
    // month 0 becomes December of the previous year.
    const int64_t monthsFromJanuary = static_cast<int64_t>(fields.month) - 1;
    const int64_t year = fields.year + floorDiv(monthsFromJanuary, 12);
    const int64_t month = floorMod(monthsFromJanuary, 12) + 1;
    // The day is added to the first of the month, so day 0 is the last day of the month before and
    // day 32 spills into the next month.
    const int64_t days = daysFromCivil(year, month, 1) + fields.day - 1;
    // Within about 2^40 days, 2^57 seconds: no overflow before the last step.
    const int64_t seconds = days * SECONDS_PER_DAY + int64_t{fields.hour} * 3600 +
                            int64_t{fields.minute} * 60 + fields.second;
    // Writes the weekday into the caller's record, which is why the parameter is not const. Taking
    // the floor over seconds lets hours, minutes or seconds beyond their range move the day.
    fields.dayOfWeek = dayOfWeekOf(floorDiv(seconds, SECONDS_PER_DAY));
    return saturatingAdd(saturatingMultiply(seconds, MICROS_PER_SECOND),
                         int64_t{fields.millisecond} * 1000);
}

// Floor division and floorMod keep the time of day in range for negative input: micros -1 gives
// day -1, 1899-12-31, at 23:59:59.999999.
DateTimeFields microsToFields(int64_t micros) {
    DateTimeFields fields;
    const int64_t days = floorDiv(micros, MICROS_PER_DAY);
    int64_t rest = floorMod(micros, MICROS_PER_DAY);
    civilFromDays(days, fields);
    fields.dayOfWeek = dayOfWeekOf(days);
    fields.hour = static_cast<int32_t>(rest / (3600 * MICROS_PER_SECOND));
    rest %= 3600 * MICROS_PER_SECOND;
    fields.minute = static_cast<int32_t>(rest / MICROS_PER_MINUTE);
    rest %= MICROS_PER_MINUTE;
    fields.second = static_cast<int32_t>(rest / MICROS_PER_SECOND);
    rest %= MICROS_PER_SECOND;
    fields.millisecond = static_cast<int32_t>(rest / 1000);
    fields.microsecond = static_cast<int32_t>(rest % 1000);
    return fields;
}

// Floors to whole seconds before moving the origin to 1970, so -1 micros gives -1 - 2208988800,
// not one second later.
time_t toUnixSeconds(int64_t micros) {
    return static_cast<time_t>(floorDiv(micros, MICROS_PER_SECOND) - UNIX_EPOCH_SECONDS);
}

// Keeps the calendar part of a converted record: no sub-second or zone fields.
DateTimeFields calendarOnly(DateTimeFields fields) {
    fields.millisecond = 0;
    fields.microsecond = 0;
    fields.zoneOffsetMinutes = 0;
    fields.standardOffset = 0;
    fields.appliedOffset = 0;
    return fields;
}

} // namespace

// tzset loads the zone and fills the timezone variable read by getTimeZoneOffset; localtime_r and
// mktime use the same rules.
CTimeManager::CTimeManager() {
    tzset();
}

int64_t CTimeManager::getCurrentTimeMillis() const {
    return getCurrentTimeMicros() / 1000;
}

// The realtime clock counts from 1970, so its seconds are moved to the 1900 origin; nanoseconds
// are truncated to whole microseconds.
int64_t CTimeManager::getCurrentTimeMicros() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<int64_t>(now.tv_sec) + UNIX_EPOCH_SECONDS) * MICROS_PER_SECOND +
           now.tv_nsec / 1000;
}

// Unlike microsToLocalDateTime, this leaves standardOffset and appliedOffset at zero and drops
// milliseconds.
DateTimeFields CTimeManager::getLocalDateTime() const {
    const int64_t now = getCurrentTimeMicros();
    const int64_t offset = getTimeZoneOffsetAt(now);
    DateTimeFields fields = calendarOnly(microsToFields(now + offset));
    // The full offset, so that zones off the whole hour and moments when the
    // local date differs from the UTC date are right.
    fields.zoneOffsetMinutes = static_cast<int32_t>(offset / MICROS_PER_MINUTE);
    return fields;
}

DateTimeFields CTimeManager::getUTCDateTime() const {
    return calendarOnly(microsToFields(getCurrentTimeMicros()));
}

// Works on a copy because fieldsToMicros writes the weekday into its argument, so the caller's
// record stays as it was.
DateTimeFields CTimeManager::localToUTC(const DateTimeFields& fields) const {
    DateTimeFields local = fields;
    return calendarOnly(microsToFields(localMicrosToUTC(fieldsToMicros(local))));
}

DateTimeFields CTimeManager::utcToLocal(const DateTimeFields& fields) const {
    DateTimeFields utc = fields;
    return calendarOnly(microsToFields(utcMicrosToLocal(fieldsToMicros(utc))));
}

// The multiplication saturates, so a millisecond count beyond the microsecond range clamps to the
// 64-bit limits instead of wrapping.
DateTimeFields CTimeManager::millisToLocalDateTime(int64_t millis) const {
    return microsToLocalDateTime(saturatingMultiply(millis, 1000));
}

DateTimeFields CTimeManager::microsToLocalDateTime(int64_t micros) const {
    // The offset is the one in force at the UTC instant, so daylight saving follows the date being
    // converted, not today's date.
    const int64_t offset = getTimeZoneOffsetAt(micros);
    DateTimeFields fields = microsToFields(saturatingAdd(micros, offset));
    // Example: an offset of 5 hours 30 minutes is 19800000000 micros and gives 330 minutes.
    fields.zoneOffsetMinutes = static_cast<int32_t>(offset / MICROS_PER_MINUTE);
    fields.standardOffset = getTimeZoneOffset();
    fields.appliedOffset = offset;
    return fields;
}

DateTimeFields CTimeManager::millisToUTCDateTime(int64_t millis) const {
    return microsToUTCDateTime(saturatingMultiply(millis, 1000));
}

// A plain split of the UTC instant: weekday, milliseconds and microseconds are kept, and no zone
// field is set here.
DateTimeFields CTimeManager::microsToUTCDateTime(int64_t micros) const {
    return microsToFields(micros);
}

// The record comes by value, so the weekday that fieldsToMicros writes stays in the copy.
int64_t CTimeManager::localDateTimeToMicros(DateTimeFields fields) const {
    return localMicrosToUTC(fieldsToMicros(fields));
}

// The division truncates toward zero, so for instants before 1900 the result rounds to the later
// millisecond.
int64_t CTimeManager::localDateTimeToMillis(DateTimeFields fields) const {
    return localDateTimeToMicros(fields) / 1000;
}

// Takes the caller's record by reference, so the conversion writes its weekday there.
int64_t CTimeManager::utcDateTimeToMillis(DateTimeFields& fields) const {
    return utcDateTimeToMicros(fields) / 1000;
}

int64_t CTimeManager::utcDateTimeToMicros(DateTimeFields& fields) const {
    return fieldsToMicros(fields);
}

// Example: a zone one hour east of UTC has timezone -3600, giving +3600000000. This is the
// standard offset only; getTimeZoneOffsetAt includes daylight saving.
int64_t CTimeManager::getTimeZoneOffset() const {
    // The C library keeps the standard-time offset west of Greenwich.
    return -static_cast<int64_t>(timezone) * MICROS_PER_SECOND;
}

// tm_gmtoff is the full offset east of UTC for that moment, daylight saving included. If
// localtime_r fails, as for a time_t out of its range, the standard offset is used.
int64_t CTimeManager::getTimeZoneOffsetAt(int64_t utcMicros) const {
    const time_t seconds = toUnixSeconds(utcMicros);
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return getTimeZoneOffset();
    }
    return static_cast<int64_t>(local.tm_gmtoff) * MICROS_PER_SECOND;
}

// The offset is looked up at the UTC instant itself, and the sum saturates.
int64_t CTimeManager::utcMicrosToLocal(int64_t micros) const {
    return saturatingAdd(micros, getTimeZoneOffsetAt(micros));
}

int64_t CTimeManager::localMicrosToUTC(int64_t micros) const {
    // mktime applies the zone rules to the wall-clock fields, daylight saving
    // found by itself; the offset it used is the wall time minus its answer.
    const DateTimeFields wall = microsToFields(micros);
    tm local{};
    local.tm_year = wall.year - 1900;
    local.tm_mon = wall.month - 1;
    local.tm_mday = wall.day;
    local.tm_hour = wall.hour;
    local.tm_min = wall.minute;
    local.tm_sec = wall.second;
    // The value -1 lets mktime decide whether daylight saving applies at that wall time.
    local.tm_isdst = -1;
    local.tm_wday = -1;  // mktime sets it only on success
    const time_t utcSeconds = mktime(&local);
    // mktime can legitimately return -1 for one second before 1970, so failure is detected by the
    // untouched weekday. The fallback treats the wall time as a UTC instant to look up an offset.
    if (local.tm_wday == -1) {
        return saturatingAdd(micros, -getTimeZoneOffsetAt(micros));
    }
    // toUnixSeconds reads the wall time as if it were UTC, so the difference is the offset mktime
    // used. For 12:00 in a zone two hours east this is 7200 seconds, and the result is two hours
    // earlier with the sub-second part of micros untouched.
    const int64_t offsetSeconds = static_cast<int64_t>(toUnixSeconds(micros)) - utcSeconds;
    return saturatingAdd(micros, -offsetSeconds * MICROS_PER_SECOND);
}

// The instant's fields are formatted as they are, with no zone shift here.
String CTimeManager::formatDate(int64_t micros) const {
    return formatInUserLocale(microsToUTCDateTime(micros), LocaleTextKind::ShortDate);
}

String CTimeManager::formatTime(int64_t micros) const {
    return formatInUserLocale(microsToUTCDateTime(micros), LocaleTextKind::TimeWithoutSeconds);
}

// An empty date is returned as is, and an empty time leaves the date alone; otherwise the two are
// joined by one space.
String CTimeManager::formatDateTime(int64_t micros) const {
    const String date = formatDate(micros);
    if (date->isEmpty()) return date;
    const String time = formatTime(micros);
    if (time->isEmpty()) return date;
    return date + u" " + time;
}

} // namespace peru::win32

namespace peru {

template <>
P<ITimeManager>& createGlobalObject<ITimeManager>(P<ITimeManager>& object) {
    object = createObject<win32::CTimeManager>("CGlobalObjFactory", 56);
    return object;
}

const P<ITimeManager>& getTimeManager() {
    return getGlobalObject<ITimeManager>();
}

} // namespace peru
