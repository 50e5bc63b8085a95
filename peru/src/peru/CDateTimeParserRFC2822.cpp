/*
 * Parses text laid out as day name, comma, two-digit day, month name, four-digit year,
 * hours:minutes with optional seconds, and a zone, and returns a CDateTime built from the parsed
 * fields. The text is widened and wrapped in a peekable stream handed to setStream, after which
 * the inherited peek, skip and digit tests read from it. Each field is stored in a member before
 * the result is built. Any malformed field ends the parse with a CDateTimeParserRFC2822Exception
 * thrown through fail.
 */
#include "peru/CDateTimeParserRFC2822.h"

#include <array>

#include "peru/CDateTimeParserRFC2822Exception.h"
#include "peru/CPeekableInStream.h"
#include "peru/CStringInStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

constexpr std::array<const char16_t*, 7> DAY_NAMES = {u"Mon", u"Tue", u"Wed", u"Thu",
                                                      u"Fri", u"Sat", u"Sun"};
// Position plus one becomes the month number, so "Jan" gives 1 and "Dec" gives 12.
constexpr std::array<const char16_t*, 12> MONTH_NAMES = {u"Jan", u"Feb", u"Mar", u"Apr",
                                                         u"May", u"Jun", u"Jul", u"Aug",
                                                         u"Sep", u"Oct", u"Nov", u"Dec"};
// Digits of a run beyond this many are counted but not accumulated.
constexpr int MAX_VALUE_DIGITS = 8;

// Compares contents exactly and case-sensitively; -1 means the name is not in the table.
template <size_t N>
int indexIn(const std::array<const char16_t*, N>& names, const std::u16string& name) {
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<int>(i);
    }
    return -1;
}

[[noreturn]] void fail(const char* message) {
    throw CDateTimeParserRFC2822Exception(String(message));
}

bool isLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

CDateTimeParserRFC2822::CDateTimeParserRFC2822() = default;

// Takes up to three characters, stopping early at a digit, with no check that they are letters;
// "Mon," yields "Mon" and leaves the comma for expect.
std::u16string CDateTimeParserRFC2822::readName() {
    std::u16string name;
    while (!nextIsDigit() && name.size() < 3) {
        name += peekChar();
        skipChars(1);
    }
    return name;
}

// Reads every consecutive digit and reports their count through digits, but the value keeps only
// the first eight: "123456789" gives digits 9 and value 12345678. Callers therefore reject
// over-long runs by count, not by value.
int32_t CDateTimeParserRFC2822::readDigitRun(int& digits) {
    int32_t value = 0;
    digits = 0;
    while (nextIsDigit()) {
        const int32_t digit = digitValue(peekChar(), true);
        skipChars(1);
        if (++digits <= MAX_VALUE_DIGITS) value = value * 10 + digit;
    }
    return value;
}

CDateTime CDateTimeParserRFC2822::parse(const String& text) {
    const String wide = toWCharString(text);
    P<CStringInStream> source = createObject<CStringInStream>(
        __FILE__, __LINE__, static_cast<const char16_t*>(wide.getData()));
    setStream(createObject<CPeekableInStream>(__FILE__, __LINE__, source.get()));

    skipIgnoredChars();
    if (indexIn(DAY_NAMES, readName()) < 0) fail("No valid day name found");
    expect(u',');

    int digits = 0;
    skipIgnoredChars();
    m_day = readDigitRun(digits);
    // Exactly two digits are required: "7" fails on the count, while "07" is accepted as 7.
    if (digits != 2 || m_day < 1 || m_day > 31) fail("No valid day found");

    skipIgnoredChars();
    skipIgnoredChars();
    const int month = indexIn(MONTH_NAMES, readName());
    if (month < 0) fail("No valid month name found");
    m_month = month + 1;

    skipIgnoredChars();
    skipIgnoredChars();
    // The year must begin with a digit from 1 to 9, so a leading zero is rejected before any digit
    // is read.
    if (nextIsZero() || !nextIsNonZeroDigit()) fail("No valid year found");
    m_year = readDigitRun(digits);
    if (digits != 4) fail("No valid year found");

    skipIgnoredChars();
    m_hour = readDigitRun(digits);
    if (digits != 2 || m_hour > 23) fail("No valid hour found");
    expect(u':');
    m_minute = readDigitRun(digits);
    if (digits != 2 || m_minute > 59) fail("No valid minute found");
    if (peekChar() == u':') {
        skipChars(1);
        m_second = readDigitRun(digits);
        // Values up to 60 are allowed, leaving room for a leap second.
        if (digits != 2 || m_second > 60) fail("No valid second found");
    }

    skipIgnoredChars();
    // The zone is checked but not kept, and the result always carries ZONE_UNKNOWN.
    parseZone();
    return CDateTime(m_year, m_month, m_day, m_hour, m_minute, m_second, CDateTime::ZONE_UNKNOWN);
}

void CDateTimeParserRFC2822::parseZone() {
    const char16_t first = peekChar();
    // A signed offset needs exactly four digits; their value is discarded.
    if (first == u'+' || first == u'-') {
        skipChars(1);
        int digits = 0;
        readDigitRun(digits);
        if (digits != 4) fail("No valid zone found");
        return;
    }
    if (nextIsDigit()) return;
    // A zone name is letters only, so "UT" may be followed by a blank or end
    // the text.
    std::u16string name;
    // Stops at three letters, so in "GMTX" only "GMT" is read and the trailing letter is left in
    // the stream.
    while (name.size() < 3 && hasMoreChars() && isLetter(peekChar())) {
        name += peekChar();
        skipChars(1);
    }
    if (name != u"UT" && name != u"GMT") fail("No valid zone found");
}

} // namespace peru
