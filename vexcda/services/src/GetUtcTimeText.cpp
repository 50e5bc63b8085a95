/*
 * Formats the current UTC time as "YYYY-MM-DD hh:mm:ss", which is 19 characters for four-digit
 * years.
 */
#include "vexcda/services/GetUtcTimeText.h"

#include <cstdio>
#include <ctime>

std::string GetUtcTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local tm rather than a shared static one.
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}
