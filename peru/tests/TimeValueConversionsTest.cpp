// FILETIME and SYSTEMTIME against the framework's time value: the 1900
// offset, truncation toward zero and the calendar bounds.

#include <gtest/gtest.h>

#include "peru/CInvalidArgError.h"
#include "peru/win32/timeValueConversions.h"

namespace peru::win32 {
namespace {

// FILETIME counts 100 ns units from 1601. BASE is the count at the start of 1900, which is time
// value 0.
constexpr uint64_t BASE = FILETIME_OF_1900;

// The arguments map one to one onto the SYSTEMTIME fields of the same names.
SYSTEMTIME systemTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0,
                      uint16_t second = 0, uint16_t millis = 0) {
    SYSTEMTIME time;
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = millis;
    return time;
}

TEST(TimeValueConversionsTest, fileTimesBecomeTruncatedTimeValues) {
    const struct {
        const char* name;
        uint64_t fileTime;
        int64_t micros;
        int64_t millis;
    } cases[] = {
        {"1900-01-01", BASE, 0, 0},
        {"7 units above", BASE + 7, 0, 0},
        {"3 units below truncates toward zero", BASE - 3, 0, 0},
        {"10 units below", BASE - 10, -1, 0},
        {"one second later", BASE + 10000000, 1000000, 1000},
        {"1601-01-01", 0, -9435484800000000, -9435484800000},
        {"1970-01-01", BASE + 2208988800ULL * 10000000, 2208988800000000, 2208988800000},
        {"high word used", (uint64_t(1) << 32) + BASE, 429496729, 429496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileTimeToMicros(makeFileTime(c.fileTime)), c.micros);
        EXPECT_EQ(fileTimeToMillis(makeFileTime(c.fileTime)), c.millis);
    }
}

TEST(TimeValueConversionsTest, timeValuesBecomeFileTimes) {
    EXPECT_EQ(fileTimeValue(microsToFileTime(0)), BASE);
    EXPECT_EQ(fileTimeValue(millisToFileTime(0)), BASE);
    // FILETIME 0 is the start of 1601, so that time value maps back to 0.
    EXPECT_EQ(fileTimeValue(microsToFileTime(-9435484800000000)), 0u);
    EXPECT_EQ(fileTimeValue(millisToFileTime(1000)), BASE + 10000000);
    const FILETIME split = microsToFileTime(123456789);
    // fileTimeValue joins the high and low words as one 64-bit count.
    EXPECT_EQ(fileTimeValue(split), (uint64_t(split.dwHighDateTime) << 32) | split.dwLowDateTime);
    for (int64_t micros : {int64_t(0), int64_t(1), int64_t(-1), int64_t(987654321012345), int64_t(-5000000000000)}) {
        SCOPED_TRACE(micros);
        // Each microsecond is a whole 10 units, so these round trips are exact, negative values
        // included.
        EXPECT_EQ(fileTimeToMicros(microsToFileTime(micros)), micros);
    }
}

TEST(TimeValueConversionsTest, systemTimesCountFrom1900) {
    const struct {
        const char* name;
        SYSTEMTIME time;
        int64_t micros;
    } cases[] = {
        {"one second", systemTime(1900, 1, 1, 0, 0, 1, 0), 1000000},
        {"milliseconds", systemTime(1900, 1, 1, 0, 0, 0, 999), 999000},
        {"1970", systemTime(1970, 1, 1), 2208988800000000},
        {"leap day 2000", systemTime(2000, 2, 29, 12, 30, 15, 250), 3160816215250000},
        {"1601", systemTime(1601, 1, 1), -9435484800000000},
        {"last day", systemTime(30827, 12, 31, 23, 59, 59, 999), 912879503999999000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(systemTimeToMicros(c.time), c.micros);
    }
}

TEST(TimeValueConversionsTest, fieldsOutsideTheCalendarAreRejected) {
    const struct {
        const char* name;
        SYSTEMTIME time;
    } cases[] = {
        {"year 1600", systemTime(1600, 12, 31)},
        {"year 30828", systemTime(30828, 1, 1)},
        {"month 0", systemTime(2000, 0, 1)},
        {"month 13", systemTime(2000, 13, 1)},
        {"day 0", systemTime(2000, 1, 0)},
        {"29 February 1900", systemTime(1900, 2, 29)},
        {"31 April", systemTime(2001, 4, 31)},
        {"hour 24", systemTime(2000, 1, 1, 24)},
        {"second 60", systemTime(2000, 1, 1, 0, 0, 60)},
        {"millisecond 1000", systemTime(2000, 1, 1, 0, 0, 0, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Years outside 1601 to 30827, days that the month or a non-leap year lacks, and clock
        // fields beyond their range all throw CInvalidArgError instead of carrying over.
        EXPECT_THROW(systemTimeToMicros(c.time), CInvalidArgError);
    }
}

} // namespace
} // namespace peru::win32
