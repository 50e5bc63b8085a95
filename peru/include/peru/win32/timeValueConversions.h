#pragma once
// Conversions between Windows times (FILETIME: 100-nanosecond units since
// 1601-01-01 UTC; SYSTEMTIME: calendar fields) and the framework's time value
// (microseconds since 1900-01-01 UTC) or its millisecond form.

#include <cstdint>

namespace peru::win32 {

struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// 100-nanosecond units from 1601-01-01 to 1900-01-01 (109207 days).
inline constexpr int64_t FILETIME_OF_1900 = 94354848000000000;

uint64_t fileTimeValue(const FILETIME& fileTime);
FILETIME makeFileTime(uint64_t value);

// Divisions truncate toward zero.
int64_t fileTimeToMicros(const FILETIME& fileTime);
int64_t fileTimeToMillis(const FILETIME& fileTime);
// Fields outside the calendar (years 1601 to 30827) raise CInvalidArgError;
// the day of the week is not read.
int64_t systemTimeToMicros(const SYSTEMTIME& systemTime);
// Values outside the FILETIME range wrap as 64-bit numbers, as on Windows.
FILETIME microsToFileTime(int64_t micros);
FILETIME millisToFileTime(int64_t millis);

} // namespace peru::win32
