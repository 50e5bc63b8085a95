/*
 * Converts between FILETIME (100-ns units since 1601-01-01), SYSTEMTIME and signed microsecond or
 * millisecond counts measured from FILETIME_OF_1900. fileTimeValue and makeFileTime join and split
 * the 64-bit value. systemTimeToMicros checks the fields and counts days with daysFromCivil, then
 * builds a FILETIME and passes it through fileTimeToMicros. Both directions therefore share the
 * same epoch shift.
 */
#include "peru/win32/timeValueConversions.h"

#include "peru/CInvalidArgError.h"

namespace peru::win32 {

namespace {

constexpr int64_t UNITS_PER_SECOND = 10000000;
constexpr int64_t UNITS_PER_DAY = 86400 * UNITS_PER_SECOND;

bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int64_t year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; isValid checks the month before it asks for the day count.
    return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // January and February count as months of the previous year so that the leap day falls last.
    // For example, 2000-03-01 gives era 5, yearOfEra 0, dayOfYear 0, and 5*146097-719468 = 11017
    // days.
    year -= month <= 2 ? 1 : 0;
    // Floors the division for negative years, since C++ division truncates toward zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool isValid(const SYSTEMTIME& time) {
    // Limits the year to the range SYSTEMTIME accepts.
    if (time.wYear < 1601 || time.wYear > 30827) return false;
    if (time.wMonth < 1 || time.wMonth > 12) return false;
    if (time.wDay < 1 || time.wDay > daysInMonth(time.wYear, time.wMonth)) return false;
    // A second value of 60 (a leap second) is rejected.
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// The arithmetic wraps like the unsigned 64-bit FILETIME instead of
// overflowing a signed value.
int64_t sinceEpoch1900(const FILETIME& fileTime) {
    // A FILETIME before FILETIME_OF_1900 gives a negative count after the cast.
    return static_cast<int64_t>(fileTimeValue(fileTime) - static_cast<uint64_t>(FILETIME_OF_1900));
}

} // namespace

uint64_t fileTimeValue(const FILETIME& fileTime) {
    return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

FILETIME makeFileTime(uint64_t value) {
    FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<uint32_t>(value);
    fileTime.dwHighDateTime = static_cast<uint32_t>(value >> 32);
    return fileTime;
}

int64_t fileTimeToMicros(const FILETIME& fileTime) {
    // There are 10 units per microsecond; the division truncates toward zero, so negative counts
    // round toward zero too.
    return sinceEpoch1900(fileTime) / 10;
}

int64_t fileTimeToMillis(const FILETIME& fileTime) {
    return sinceEpoch1900(fileTime) / 10000;
}

int64_t systemTimeToMicros(const SYSTEMTIME& systemTime) {
    if (!isValid(systemTime)) throw CInvalidArgError(String("systemTimeToMicros"), String("systemTime"));
    const int64_t days = daysFromCivil(systemTime.wYear, systemTime.wMonth, systemTime.wDay) -
                         daysFromCivil(1601, 1, 1);
    const int64_t seconds = systemTime.wHour * 3600 + systemTime.wMinute * 60 + systemTime.wSecond;
    const int64_t units = days * UNITS_PER_DAY + seconds * UNITS_PER_SECOND +
                          int64_t(systemTime.wMilliseconds) * 10000;
    // Passing through a FILETIME applies the same epoch shift that fileTimeToMicros uses for
    // stored times.
    return fileTimeToMicros(makeFileTime(static_cast<uint64_t>(units)));
}

FILETIME microsToFileTime(int64_t micros) {
    // Reverses fileTimeToMicros by adding the epoch in microseconds and scaling back to 100-ns
    // units in wrapping unsigned arithmetic; sub-microsecond digits dropped earlier are not
    // restored.
    return makeFileTime((static_cast<uint64_t>(micros) + uint64_t(FILETIME_OF_1900 / 10)) * 10);
}

FILETIME millisToFileTime(int64_t millis) {
    return makeFileTime((static_cast<uint64_t>(millis) + uint64_t(FILETIME_OF_1900 / 10000)) * 10000);
}

} // namespace peru::win32
