#pragma once
// A calendar date and wall-clock time with its time zone, converted to and
// from time values (microseconds since 1900-01-01 00:00 UTC), milliseconds,
// Unix seconds and packed DOS date-times, and written through templates such
// as "%Y%m%d%H%M%S". The fields are plain values, never checked; calendar
// arithmetic is the time manager's.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CDateTime : public CObject {
public:
    // Zone values that are not offsets.
    static constexpr int32_t ZONE_UTC = 1440;
    static constexpr int32_t ZONE_UNKNOWN = -1440;

    CDateTime();
    CDateTime(const CDateTime& other);
    CDateTime(int32_t yearValue, int32_t monthValue, int32_t dayValue, int32_t hourValue,
              int32_t minuteValue, int32_t secondValue, int32_t zoneValue);
    CDateTime& operator=(const CDateTime& other);

    // Unknown zone. Only the low 32 bits are read.
    static CDateTime fromDosDateTime(int64_t value);
    // Local time of the computer; the zone is its offset at that moment.
    static CDateTime fromLocalMicros(int64_t micros);
    static CDateTime fromLocalMillis(int64_t millis);
    static CDateTime fromUTCMicros(int64_t micros);
    static CDateTime fromUTCMillis(int64_t millis);
    static CDateTime fromUnixTime(int64_t seconds);
    static CDateTime nowLocal();
    static CDateTime nowUTC();

    // UTC fields (zone 1440) convert as UTC; every other zone value converts
    // the fields as the computer's local time, without applying the offset.
    int64_t toTimeValue() const;
    int64_t toMillis() const;
    // The 32-bit packed value, sign-extended. The DOS format holds the years
    // 1980 to 2107; other years wrap modulo 128, other fields are cut to
    // their bit widths.
    int64_t toDosDateTime() const;
    CDateTime toUTC() const;
    // Replaces %d %F %H %m %M %R %S %T %x %X %y %Y %z, in that order; "%z"
    // stays as it is for an unknown zone.
    String format(const String& templateText) const;

    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t zone = ZONE_UNKNOWN;  // minutes east of Greenwich, or ZONE_UTC / ZONE_UNKNOWN
};

} // namespace peru
