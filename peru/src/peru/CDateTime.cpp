/*
 * Holds a calendar date and time as separate fields plus a zone given in minutes; ZONE_UTC and
 * ZONE_UNKNOWN are special values. Static factories build it from a packed DOS value, Unix
 * seconds, milliseconds, microseconds or the current time; conversions to microsecond counts and
 * between calendar fields go through the global time manager. format substitutes %-specifiers in a
 * template with zero-padded fields.
 */
#include "peru/CDateTime.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "peru/CStringFormat.h"
#include "peru/ITimeManager.h"

namespace peru {

namespace {

// fromUnixTime adds this offset to its microsecond count, so Unix time 0 becomes 2208988800000000.
constexpr int64_t UNIX_EPOCH_MICROS = 2208988800LL * 1000000;
constexpr int32_t DOS_BASE_YEAR = 1980;

String formatNumbers(const char16_t* pattern, std::initializer_list<int64_t> numbers) {
    CStringFormat text{String(pattern)};
    for (int64_t number : numbers) {
        text.doInt(number, true);
    }
    return text.getText();
}

String formatZone(int32_t zone) {
    if (zone == CDateTime::ZONE_UTC) {
        return String(u"Z");
    }
    // The magnitude is split into hours and minutes, so 90 gives "+0130" and -330 gives "-0530".
    const int64_t minutes = std::llabs(int64_t{zone});
    CStringFormat text{String(u"%s%02d%02d")};
    text.pushString(String(zone >= 0 ? u"+" : u"-"));
    text.doInt(minutes / 60, true);
    text.doInt(minutes % 60, true);
    return text.getText();
}

// Scales a count to microseconds, saturating instead of overflowing, so that
// absurd inputs give absurd dates rather than undefined behaviour.
int64_t scaleToMicros(int64_t count, int64_t microsPerUnit, int64_t offset = 0) {
    int64_t scaled = 0;
    // On multiplication overflow the result saturates toward the sign of count; for example,
    // millis near INT64_MAX give INT64_MAX.
    if (__builtin_mul_overflow(count, microsPerUnit, &scaled)) {
        return count < 0 ? INT64_MIN : INT64_MAX;
    }
    int64_t shifted = 0;
    if (__builtin_add_overflow(scaled, offset, &shifted)) {
        return INT64_MAX;
    }
    return shifted;
}

CDateTime fromFields(const DateTimeFields& fields, int32_t zone) {
    return CDateTime(fields.year, fields.month, fields.day, fields.hour, fields.minute,
                     fields.second, zone);
}

} // namespace

CDateTime::CDateTime() = default;

CDateTime::CDateTime(const CDateTime& other)
    : CObject(),
      year{other.year},
      month{other.month},
      day{other.day},
      hour{other.hour},
      minute{other.minute},
      second{other.second},
      zone{other.zone} {}

CDateTime::CDateTime(int32_t yearValue, int32_t monthValue, int32_t dayValue, int32_t hourValue,
                     int32_t minuteValue, int32_t secondValue, int32_t zoneValue)
    : year{yearValue},
      month{monthValue},
      day{dayValue},
      hour{hourValue},
      minute{minuteValue},
      second{secondValue},
      zone{zoneValue} {}

CDateTime& CDateTime::operator=(const CDateTime& other) {
    year = other.year;
    month = other.month;
    day = other.day;
    hour = other.hour;
    minute = other.minute;
    second = other.second;
    zone = other.zone;
    return *this;
}

CDateTime CDateTime::fromDosDateTime(int64_t value) {
    const uint32_t packed = static_cast<uint32_t>(value);
    // Unpacks the DOS layout: 7 bits of year after 1980, 4 of month, 5 of day, 5 of hour, 6 of
    // minute and 5 of seconds divided by two. For example, a seconds field of 29 gives 58.
    return CDateTime(static_cast<int32_t>(packed >> 25) + DOS_BASE_YEAR,
                     static_cast<int32_t>((packed >> 21) & 0x0F),
                     static_cast<int32_t>((packed >> 16) & 0x1F),
                     static_cast<int32_t>((packed >> 11) & 0x1F),
                     static_cast<int32_t>((packed >> 5) & 0x3F),
                     static_cast<int32_t>(packed & 0x1F) * 2, ZONE_UNKNOWN);
}

CDateTime CDateTime::fromLocalMicros(int64_t micros) {
    const DateTimeFields fields = getTimeManager()->microsToLocalDateTime(micros);
    // The applied offset is in microseconds; dividing by 60000000 gives minutes, so 3600000000
    // becomes a zone of 60.
    return fromFields(fields, static_cast<int32_t>(fields.appliedOffset / 60000000));
}

CDateTime CDateTime::fromLocalMillis(int64_t millis) {
    return fromLocalMicros(scaleToMicros(millis, 1000));
}

CDateTime CDateTime::fromUTCMicros(int64_t micros) {
    return fromFields(getTimeManager()->microsToUTCDateTime(micros), ZONE_UTC);
}

CDateTime CDateTime::fromUTCMillis(int64_t millis) {
    return fromUTCMicros(scaleToMicros(millis, 1000));
}

CDateTime CDateTime::fromUnixTime(int64_t seconds) {
    return fromUTCMicros(scaleToMicros(seconds, 1000000, UNIX_EPOCH_MICROS));
}

CDateTime CDateTime::nowLocal() {
    const DateTimeFields fields = getTimeManager()->getLocalDateTime();
    return fromFields(fields, fields.zoneOffsetMinutes);
}

CDateTime CDateTime::nowUTC() {
    return fromFields(getTimeManager()->getUTCDateTime(), ZONE_UTC);
}

int64_t CDateTime::toTimeValue() const {
    DateTimeFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    // Only ZONE_UTC selects the UTC conversion; every other zone value, including ZONE_UNKNOWN and
    // explicit offsets, goes through localDateTimeToMicros.
    if (zone == ZONE_UTC) {
        return getTimeManager()->utcDateTimeToMicros(fields);
    }
    return getTimeManager()->localDateTimeToMicros(fields);
}

int64_t CDateTime::toMillis() const {
    // Integer division truncates toward zero, so sub-millisecond parts are dropped.
    return toTimeValue() / 1000;
}

int64_t CDateTime::toDosDateTime() const {
    // Each field is masked to its DOS width and seconds are halved. Year 2044 sets bit 31, so the
    // result cast to int32_t is negative.
    const uint32_t packed = ((static_cast<uint32_t>(int64_t{year} - DOS_BASE_YEAR) & 0x7F) << 25) |
                            ((static_cast<uint32_t>(month) & 0x0F) << 21) |
                            ((static_cast<uint32_t>(day) & 0x1F) << 16) |
                            ((static_cast<uint32_t>(hour) & 0x1F) << 11) |
                            ((static_cast<uint32_t>(minute) & 0x3F) << 5) |
                            (static_cast<uint32_t>(second / 2) & 0x1F);
    return static_cast<int32_t>(packed);
}

CDateTime CDateTime::toUTC() const {
    if (zone == ZONE_UTC) {
        // An object already in UTC is returned as a copy without calling the time manager.
        return *this;
    }
    DateTimeFields local;
    local.year = year;
    local.month = month;
    local.day = day;
    local.hour = hour;
    local.minute = minute;
    local.second = second;
    return fromFields(getTimeManager()->localToUTC(local), ZONE_UTC);
}

String CDateTime::format(const String& templateText) const {
    struct Specifier {
        const char16_t* text;
        String (*replacement)(const CDateTime& date);
    };
    static const Specifier specifiers[] = {
        {u"%d", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.day}); }},
        {u"%F",
         [](const CDateTime& date) {
             return formatNumbers(u"%04d-%02d-%02d", {date.year, date.month, date.day});
         }},
        {u"%H", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.hour}); }},
        {u"%m", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.month}); }},
        {u"%M", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.minute}); }},
        {u"%R",
         [](const CDateTime& date) {
             return formatNumbers(u"%02d:%02d", {date.hour, date.minute});
         }},
        {u"%S", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.second}); }},
        {u"%T",
         [](const CDateTime& date) {
             return formatNumbers(u"%02d:%02d:%02d", {date.hour, date.minute, date.second});
         }},
        {u"%x",
         [](const CDateTime& date) {
             // %x writes day, month and a two-digit year, so 2024-03-07 gives "07/03/24".
             return formatNumbers(u"%02d/%02d/%02d", {date.day, date.month, date.year % 100});
         }},
        {u"%X",
         [](const CDateTime& date) {
             return formatNumbers(u"%02d:%02d:%02d", {date.hour, date.minute, date.second});
         }},
        {u"%y", [](const CDateTime& date) { return formatNumbers(u"%02d", {date.year % 100}); }},
        {u"%Y", [](const CDateTime& date) { return formatNumbers(u"%d", {date.year}); }},
        {u"%z", [](const CDateTime& date) { return formatZone(date.zone); }},
    };

    String text = templateText;
    for (const Specifier& specifier : specifiers) {
        // With an unknown zone, %z is skipped and stays in the output as written.
        if (specifier.text[1] == u'z' && zone == ZONE_UNKNOWN) {
            continue;
        }
        const String pattern = specifier.text;
        // Each specifier's replacement is built only when its pattern appears in the text.
        if (text->indexOf(pattern, 0) == StringPos::NOT_FOUND) {
            continue;
        }
        text = text.replace(pattern, specifier.replacement(*this));
    }
    return text;
}

} // namespace peru
