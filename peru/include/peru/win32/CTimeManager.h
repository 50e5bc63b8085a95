#pragma once
// The time manager over the C library: the real-time clock, and the local
// time zone by the tz database rules that TZ or /etc/localtime select. A
// process that changes TZ calls tzset() afterwards, as for localtime_r. Texts
// follow the C library's data of the locale that the environment names.

#include "peru/CObject.h"
#include "peru/ITimeManager.h"

namespace peru::win32 {

class CTimeManager : public CObject, public ITimeManager {
public:
    CTimeManager();

    int64_t getCurrentTimeMillis() const override;
    int64_t getCurrentTimeMicros() const override;
    DateTimeFields getLocalDateTime() const override;
    DateTimeFields getUTCDateTime() const override;
    DateTimeFields localToUTC(const DateTimeFields& fields) const override;
    DateTimeFields utcToLocal(const DateTimeFields& fields) const override;
    DateTimeFields millisToLocalDateTime(int64_t millis) const override;
    DateTimeFields microsToLocalDateTime(int64_t micros) const override;
    DateTimeFields millisToUTCDateTime(int64_t millis) const override;
    DateTimeFields microsToUTCDateTime(int64_t micros) const override;
    int64_t localDateTimeToMicros(DateTimeFields fields) const override;
    int64_t localDateTimeToMillis(DateTimeFields fields) const override;
    int64_t utcDateTimeToMillis(DateTimeFields& fields) const override;
    int64_t utcDateTimeToMicros(DateTimeFields& fields) const override;
    int64_t getTimeZoneOffset() const override;
    int64_t getTimeZoneOffsetAt(int64_t utcMicros) const override;
    int64_t utcMicrosToLocal(int64_t micros) const override;
    int64_t localMicrosToUTC(int64_t micros) const override;
    String formatDate(int64_t micros) const override;
    String formatTime(int64_t micros) const override;
    String formatDateTime(int64_t micros) const override;
};

} // namespace peru::win32
