#pragma once
// Reads an RFC 2822 timestamp such as "Sat, 21 Aug 2010 22:31:20 +0000" into
// a CDateTime. The zone is checked but not applied: every result carries
// CDateTime::ZONE_UNKNOWN. One parser per text; a broken rule raises
// CDateTimeParserRFC2822Exception, an early end of the text CParseError.

#include <cstdint>
#include <string>

#include "peru/CDateTime.h"
#include "peru/CParserBase.h"
#include "peru/String.h"

namespace peru {

class CDateTimeParserRFC2822 : public CParserBase {
public:
    CDateTimeParserRFC2822();

    CDateTime parse(const String& text);

private:
    // Up to three characters that are not digits.
    std::u16string readName();
    // Every consecutive digit; digits counts them all.
    int32_t readDigitRun(int& digits);
    void parseZone();

    int32_t m_year = 0;
    int32_t m_month = 0;
    int32_t m_day = 0;
    int32_t m_hour = 0;
    int32_t m_minute = 0;
    int32_t m_second = 0;
};

} // namespace peru
