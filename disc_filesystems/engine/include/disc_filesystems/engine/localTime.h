#pragma once
// Local time for the builder's timestamps: the time-zone rules of a date, or
// the zone's current standard and daylight offsets with this year's
// transition dates.

#include <cstdint>

// A calendar date and time, or a time-zone transition rule in the same form:
// month, dayOfWeek (0 = Sunday), day = which occurrence of that weekday in the
// month (5 = the last) and the time of day.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// Negative when date lies before rule's transition in date's year, 0 at it,
// positive after it; a different month decides by month alone.
int compareWithTransitionRule(const SystemTime& date, const SystemTime& rule);

// The instant utcNanoseconds (since 1601-01-01 UTC; its 64 bits read as
// unsigned, since present-day times pass the signed range) in local time,
// with the same wrap-around reading of the result. Flag 0:
// the zone's rules for that date decide; when that conversion fails, or with
// a non-zero flag, the zone's current standard or daylight offset decides by
// this year's transition rules (or the plain offset without daylight time).
int64_t utcToLocalNanoseconds(int64_t utcNanoseconds, int32_t flag);
