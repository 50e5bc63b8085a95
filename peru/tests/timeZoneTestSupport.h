#pragma once
// Helpers of the date and time tests: a scoped TZ setting, so that tests of
// local time give the same answers on every machine, and readable texts.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "peru/String.h"
#include "peru/stringConv.h"

namespace peru::test {

// Sets TZ for the life of the object and restores the previous setting.
// POSIX rule strings ("CET-1CEST,M3.5.0,M10.5.0/3") need no tz database.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

// Central European time with its daylight-saving rules since 1996.
inline constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";
// India: 5:30 east of Greenwich, no daylight saving.
inline constexpr const char* INDIA = "IST-5:30";

inline std::string utf8(const String& string) {
    const String converted = toUTF8String(string);
    return std::string(static_cast<const char*>(converted.getData()),
                       static_cast<size_t>(converted->getByteLength()));
}

} // namespace peru::test
