/*
 * Parses ISO 8601 style date and time text into a CDateTime. parse wraps the text in a string
 * stream and a peekable stream, sets that as the current stream, and then reads fields through
 * peekChar, skipChars and nextIsDigit. The fields land in member variables: parseDate always runs,
 * and parseTime runs only if more text follows the date. parseTime then calls parseZone, and the
 * date, time and zone fields are combined at the end. Errors throw CParseError, and the message
 * carries the stream position at which reading stopped.
 */
#include "peru/CISO8601Parser.h"

#include <string>

#include "peru/CParseError.h"
#include "peru/CPeekableInStream.h"
#include "peru/CStringInStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// The bounds are inclusive: hour 24 is allowed, and second 60 leaves room for a leap second.
constexpr int32_t MAX_HOUR = 24;
constexpr int32_t MAX_MINUTE = 59;
constexpr int32_t MAX_SECOND = 60;
// Digits of a fraction beyond this are consumed but not accumulated.
constexpr int32_t FRACTION_LIMIT = 100000000;

// Builds a one-character, zero-terminated string so that a found character can be put into an
// error message.
String charText(char16_t c) {
    const char16_t text[2] = {c, 0};
    return stringFromWChar(text);
}

} // namespace

CISO8601Parser::CISO8601Parser() = default;

int64_t CISO8601Parser::position() {
    return m_stream->getPosition();
}

// Puts the current stream position in place of "%d" and throws, so this never returns.
void CISO8601Parser::fail(const char* pattern) {
    throw CParseError(String(pattern).replace(String("%d"), String(std::to_string(position()).c_str())));
}

// Like fail, but also puts the offending character in place of "%s".
void CISO8601Parser::failWithChar(const char* pattern, char16_t found) {
    throw CParseError(String(pattern)
                          .replace(String("%d"), String(std::to_string(position()).c_str()))
                          .replace(String("%s"), charText(found)));
}

// Returns false without consuming anything if the next character is not a digit. Otherwise it
// reads up to count digits, stopping early at the first non-digit, and returns true only if
// exactly count were read. For "7-" with count 2 it reads 7, stops at '-', and returns false with
// value 7. Digits beyond count are left for the next field.
bool CISO8601Parser::readDigits(int count, int32_t& value) {
    value = 0;
    if (!nextIsDigit()) return false;
    int read = 0;
    while (read < count) {
        const char16_t c = peekChar();
        skipChars(1);
        value = value * 10 + digitValue(c, true);
        ++read;
        if (!nextIsDigit()) break;
    }
    return read == count;
}

CDateTime CISO8601Parser::parse(const String& text) {
    const String wide = toWCharString(text);
    P<CStringInStream> source = createObject<CStringInStream>(
        __FILE__, __LINE__, static_cast<const char16_t*>(wide.getData()));
    setStream(createObject<CPeekableInStream>(__FILE__, __LINE__, source.get()));

    // The date is required; a time part is parsed only when characters remain after it.
    parseDate();
    if (hasMoreChars()) {
        const char16_t separator = peekChar();
        // Only one ' ' or 'T' may separate the date from the time.
        if (separator != u' ' && separator != u'T') {
            throw CParseError(String("' ' or 'T' expected"), static_cast<int>(position()));
        }
        skipChars(1);
        parseTime();
    }
    // A 'Z' zone sets m_noZone and gives UTC; otherwise the parsed offset in minutes is used.
    return CDateTime(m_year, m_month, m_day, m_hour, m_minute, m_second,
                     m_noZone ? CDateTime::ZONE_UTC : m_zoneOffset);
}

// The year is built from four digits read as century, decade and year in decade, and the dashes
// are optional. For "2024-05-17" it gives century 20, decade 2 and year 4, so 20*100 + 2*10 + 4 =
// 2024. "20240517" parses the same way.
void CISO8601Parser::parseDate() {
    if (!readDigits(2, m_century) || m_century > 99)
        fail("'date-century' must be 2 digits (00-99) at '%d'");
    if (!readDigits(1, m_decade) || !readDigits(1, m_yearInDecade))
        fail("'date-decade' must be 1 digits (0-9) at '%d'");
    m_year = m_century * 100 + m_decade * 10 + m_yearInDecade;

    char16_t next = peekChar();
    if (next == u'-') skipChars(1);
    if (!nextIsDigit()) failWithChar("'datepart-fullyear' expected ':' or '' but '%s' found at '%d'", peekChar());

    // The month must be 01 to 12. The day below must be 01 to 31 and is not checked against the
    // month's length.
    if (!readDigits(2, m_month) || m_month < 1 || m_month > 12)
        throw CParseError(String("No valid month found"), static_cast<int>(position()));
    next = peekChar();
    if (next == u'-') skipChars(1);
    if (!nextIsDigit()) failWithChar("'datespec-full' expected '-' or '' but '%s' found at '%d'", peekChar());

    if (!readDigits(2, m_day) || m_day < 1 || m_day > 31)
        throw CParseError(String("No valid day found"), static_cast<int>(position()));
}

int32_t CISO8601Parser::parseHour() {
    int32_t hour = 0;
    if (!readDigits(2, hour)) fail("Time hour must be 2 digits at '%d'");
    if (hour > MAX_HOUR) fail("Time hour only 00-24 allowed at '%d'");
    return hour;
}

int32_t CISO8601Parser::parseMinute() {
    int32_t minute = 0;
    if (!readDigits(2, minute)) fail("Time minutes must be 2 digits at '%d'");
    if (minute > MAX_MINUTE) fail("Time minutes only 00-59 allowed at '%d'");
    return minute;
}

// The input may not end here; one ':' may stand before the digits.
void CISO8601Parser::expectDigitAfterSeparator(const char* pattern) {
    const char16_t peeked = peekChar();
    if (peeked == u':') skipChars(1);
    if (nextIsDigit()) return;
    failWithChar(pattern, hasMoreChars() ? peekChar() : peeked);
}

// Hours, minutes and seconds are all required, each of them two digits, and the ':' separators are
// optional. "T12:30" fails at the seconds.
void CISO8601Parser::parseTime() {
    m_hour = parseHour();
    expectDigitAfterSeparator("'timespec-hour' expected ':' or '' but '%s' found at '%d'");
    m_minute = parseMinute();
    expectDigitAfterSeparator("'timespec-hour' expected ':' or '' but '%s' found at '%d'");
    if (!readDigits(2, m_second)) fail("Time seconds must be 2 digits at '%d'");
    if (m_second > MAX_SECOND)
        fail("Time seconds only 00-58, 00-59, 00-60 (based on leap-second rules) allowed at '%d'");

    // A fraction may follow after ',' or '.'. Its digits are added up in base 10 until the value
    // reaches FRACTION_LIMIT, so ".123" adds 123 to m_fraction.
    if (hasMoreChars() && (peekChar() == u',' || peekChar() == u'.')) {
        skipChars(1);
        while (nextIsDigit()) {
            const int32_t digit = digitValue(peekChar(), true);
            skipChars(1);
            if (m_fraction < FRACTION_LIMIT) m_fraction = m_fraction * 10 + digit;
        }
    }
    parseZone();
}

// The offset is kept in minutes: "+05:30" gives 5*60 + 30 = 330, and "-0130" gives -90. A 'Z' is
// left unread. A character other than 'Z', '+' or '-' clears m_noZone and is not consumed, and
// text after the zone is not examined.
void CISO8601Parser::parseZone() {
    if (!hasMoreChars()) return;
    const char16_t sign = peekChar();
    if (sign == u'Z') {
        m_noZone = true;
        return;
    }
    m_noZone = false;
    if (sign != u'+' && sign != u'-') return;
    skipChars(1);
    int32_t offset = parseHour() * 60;
    if (peekChar() == u':') skipChars(1);
    offset += parseMinute();
    m_zoneOffset = sign == u'-' ? -offset : offset;
}

} // namespace peru
