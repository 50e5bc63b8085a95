#pragma once
// The system's clock and calendar: the current time, and conversions between
// time values (microseconds since 1900-01-01 00:00:00 UTC), calendar fields,
// UTC and the local time zone, and dates and times as text in the user's
// locale. A process-wide service reached through getTimeManager().

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

// Calendar fields that the time manager fills and reads.
struct DateTimeFields {
    int32_t year = 0;
    int32_t month = 0;        // 1 to 12
    int32_t day = 0;          // 1 to 31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;  // 0 to 999
    int32_t microsecond = 0;  // 0 to 999, below the millisecond
    int32_t dayOfWeek = 0;    // 0 = Sunday to 6 = Saturday
    int32_t zoneOffsetMinutes = 0;  // local minus UTC where an operation fills it
    int64_t standardOffset = 0;     // the zone's standard offset in microseconds
    int64_t appliedOffset = 0;      // the offset applied to reach local time, in microseconds
};

class ITimeManager : public virtual IBase {
public:
    virtual int64_t getCurrentTimeMillis() const = 0;
    virtual int64_t getCurrentTimeMicros() const = 0;
    // Whole seconds. The local record carries the zone offset of this moment.
    virtual DateTimeFields getLocalDateTime() const = 0;
    virtual DateTimeFields getUTCDateTime() const = 0;
    // Wall-clock conversions by the system's zone rules; the result has no
    // sub-second part and no zone fields.
    virtual DateTimeFields localToUTC(const DateTimeFields& fields) const = 0;
    virtual DateTimeFields utcToLocal(const DateTimeFields& fields) const = 0;
    virtual DateTimeFields millisToLocalDateTime(int64_t millis) const = 0;
    // Fills the offsets and zoneOffsetMinutes of the local time at that moment.
    virtual DateTimeFields microsToLocalDateTime(int64_t micros) const = 0;
    virtual DateTimeFields millisToUTCDateTime(int64_t millis) const = 0;
    virtual DateTimeFields microsToUTCDateTime(int64_t micros) const = 0;
    // From fields down to the millisecond; the microsecond and zone fields are
    // not read. Fields out of range carry over (month 13 is January of the
    // next year); results beyond the 64-bit range saturate.
    virtual int64_t localDateTimeToMicros(DateTimeFields fields) const = 0;
    virtual int64_t localDateTimeToMillis(DateTimeFields fields) const = 0;
    // These two also write the day of week into the record.
    virtual int64_t utcDateTimeToMillis(DateTimeFields& fields) const = 0;
    virtual int64_t utcDateTimeToMicros(DateTimeFields& fields) const = 0;
    // The zone's standard offset in microseconds, daylight saving not included.
    virtual int64_t getTimeZoneOffset() const = 0;
    // The offset of local time from UTC at a UTC moment, in microseconds.
    virtual int64_t getTimeZoneOffsetAt(int64_t utcMicros) const = 0;
    virtual int64_t utcMicrosToLocal(int64_t micros) const = 0;
    virtual int64_t localMicrosToUTC(int64_t micros) const = 0;
    // Texts in the user's locale of the value as it is, without zone
    // conversion: a caller that wants local time passes a local value.
    // The locale's short date; empty when the locale gives none.
    virtual String formatDate(int64_t micros) const = 0;
    // Hours and minutes in the locale's form; empty when it gives none.
    virtual String formatTime(int64_t micros) const = 0;
    // Date, one blank and time; the date alone when the time text is empty,
    // and empty when the date text is.
    virtual String formatDateTime(int64_t micros) const = 0;
};

template <>
P<ITimeManager>& createGlobalObject<ITimeManager>(P<ITimeManager>& object);

// The process-wide time manager, made on first use.
const P<ITimeManager>& getTimeManager();

} // namespace peru
