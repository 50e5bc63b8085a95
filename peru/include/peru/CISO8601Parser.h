#pragma once
// Reads an ISO 8601 timestamp such as 2013-05-21T14:03:59+02:00 (date, then
// optionally time, fraction and zone) into a CDateTime. A text without a
// zone, or with "Z", gives zone CDateTime::ZONE_UTC. One parser per text;
// failures are CParseError naming the rule and the byte position.

#include <cstdint>

#include "peru/CDateTime.h"
#include "peru/CParserBase.h"
#include "peru/String.h"

namespace peru {

class CISO8601Parser : public CParserBase {
public:
    CISO8601Parser();

    CDateTime parse(const String& text);

private:
    // Reads exactly count digits (1 or 2); false when fewer are there.
    bool readDigits(int count, int32_t& value);
    int64_t position();
    [[noreturn]] void fail(const char* pattern);
    [[noreturn]] void failWithChar(const char* pattern, char16_t found);
    void parseDate();
    void parseTime();
    int32_t parseHour();
    int32_t parseMinute();
    void expectDigitAfterSeparator(const char* pattern);
    void parseZone();

    bool m_noZone = true;
    int32_t m_century = -1;
    int32_t m_decade = -1;
    int32_t m_yearInDecade = -1;
    int32_t m_zoneOffset = 0;
    int32_t m_year = -1;
    int32_t m_month = -1;
    int32_t m_day = -1;
    int32_t m_hour = -1;
    int32_t m_minute = -1;
    int32_t m_second = -1;
    int32_t m_fraction = 0;
};

} // namespace peru
