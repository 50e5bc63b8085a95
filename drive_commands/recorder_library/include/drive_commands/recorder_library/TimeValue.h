#pragma once
// A calendar time as 64-bit seconds since 1970-01-01 00:00 UTC, with the few
// operations the program needs; every conversion uses the machine's local
// time zone.

#include <cstdint>

namespace drive_commands {

class TimeValue {
public:
    TimeValue() = default;
    explicit TimeValue(int64_t seconds) : m_seconds(seconds) {}

    // Through mktime with daylight saving not in effect. A year from 1970 to
    // 2038 is counted from 1900 as mktime wants; any other year is handed on
    // unchanged.
    void FromParts(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second);
    // The count, or the current time for 0.
    void SetSeconds(int32_t seconds);
    // The current time; answers its low 32 bits.
    uint32_t SetNow();
    // Today at 00:00:00 local time; answers the new value.
    int64_t SetToday();
    void Assign(const TimeValue& other) { m_seconds = other.m_seconds; }

    // 1-31 and 1-12 in local time; 0 when the value cannot be converted.
    int32_t Day() const;
    int32_t Month() const;
    // "hh:mm:ss" in local time, "??:??:??" when the value cannot be
    // converted; the text lives in a buffer of the calling thread that the
    // next call overwrites.
    const char* ClockText() const;

    int64_t Seconds() const { return m_seconds; }

private:
    int64_t m_seconds = 0;
};

}  // namespace drive_commands
