#pragma once

// UDF timestamps (type 1, local time) made from local calendar times. The
// recorded time is local standard time: while daylight saving time is in
// effect the daylight bias is added, and the time zone field holds minus the
// zone's base bias, or -2047 (unspecified) when the zone cannot be read.

#include "disc_filesystems/engine/localTime.h"

#include <cstdint>

namespace fs::udf {

struct Timestamp;

constexpr int16_t kUnspecifiedTimeZone = -2047;

// The time-zone information of the system in its usual form: biases are
// minutes to add to local time to get UTC; a daylight date with month 0
// means the zone has no daylight saving time.
struct STimeZoneInformation {
    bool valid = false;
    int32_t bias = 0;
    int32_t standardBias = 0;
    int32_t daylightBias = 0;
    SystemTime standardDate;
    SystemTime daylightDate;
};

// The zone of this process (TZ or /etc/localtime) with the transition rules
// it follows in the given year; valid is false when it cannot be told.
STimeZoneInformation timeZoneInformationForYear(int year);

// The same for the current year, read once per year.
STimeZoneInformation currentTimeZoneInformation();

// Whether daylight time is in effect at a local date by the zone's rules;
// the range wraps around the year end when daylight time starts in a later
// month than it ends (southern hemisphere).
bool isDaylightSeason(const SystemTime& local, const STimeZoneInformation& zone);

Timestamp makeTimestamp(const SystemTime& local, const STimeZoneInformation& zone);

// A local time of a caller, with the system's zone.
Timestamp makeTimestamp(const SystemTime& local);

// Now, with the system's zone.
Timestamp makeCurrentTimestamp();

}  // namespace fs::udf
