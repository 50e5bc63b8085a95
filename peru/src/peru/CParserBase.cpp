/*
 * Base for parsers that read UTF-16 little-endian text from a peekable byte stream, two bytes per
 * character. Looking ahead peeks after resetting the peek, so it always sees the next unread
 * character; consuming reads or skips. Most helpers throw parse errors at the end of the stream,
 * so callers test hasMoreChars first wherever running out is allowed.
 */
#include "peru/CParserBase.h"

#include <limits>

#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CParseError.h"
#include "peru/CStringFormat.h"
#include "peru/CUnicodeTable.h"

namespace peru {

namespace {

String oneCharString(char16_t c) {
    char16_t text[2] = {c, 0};
    return String(text);
}

// The low byte comes first, so the bytes 0x41 and 0x00 give u'A'.
char16_t charOf(const uint8_t (&bytes)[2]) {
    return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

// Case mapping by the framework's Unicode table, never by the locale; a
// mapping that leaves the 16-bit range keeps the character.
char16_t mapCase(char16_t c, bool upper) {
    const int mapped = upper ? getUnicodeTable().toUpper(c) : getUnicodeTable().toLower(c);
    return mapped >= 0 && mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

} // namespace

bool CParserBase::isIgnoredChar(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

String CParserBase::unexpectedCharMessage(char16_t expected, int64_t bytePosition, char16_t found) {
    CStringFormat message{String("Expected char '%s' not found at postion %d - found '%s'")};
    message.doString(oneCharString(expected));
    message.doInt(bytePosition, true);
    message.doString(oneCharString(found));
    return message.getText();
}

CParserBase::CParserBase() = default;

CParserBase::~CParserBase() = default;

CPeekableInStream& CParserBase::stream() {
    if (!m_stream) throw CInvalidObjectStateError(String("no character stream set"), this);
    return *m_stream;
}

bool CParserBase::hasMoreChars() {
    return !stream().isEndOfStream();
}

// Resetting the peek first makes repeated calls return the same next character instead of moving
// on.
char16_t CParserBase::peekChar() {
    if (!hasMoreChars()) throw CParseError(String("unexpected end of stream"));
    stream().resetPeek();
    uint8_t bytes[2] = {};
    // A lone byte at the end is no character.
    if (stream().peek(bytes, 2) != 2) throw CParseError(String("unexpected end of stream"));
    return charOf(bytes);
}

// The character is consumed even when it does not match, so the reported position lies just past
// it.
char16_t CParserBase::expect(char16_t c) {
    if (!hasMoreChars()) throw CParseError(String("unexspected end of stream"));
    uint8_t bytes[2] = {};
    stream().read(bytes, 2);
    const char16_t found = charOf(bytes);
    if (found == c) return c;
    throw CParseError(unexpectedCharMessage(c, stream().getPosition(), found));
}

// Picks whichever case form of c equals next, trying upper case first. With c 'a' and next 'A' it
// gives 'A'; with next 'x' it gives 'a', so the following expect fails on c itself.
char16_t CParserBase::caseFormOf(char16_t c, char16_t next) {
    const char16_t upper = mapCase(c, true);
    if (upper == next) return upper;
    const char16_t lower = mapCase(c, false);
    return lower == next ? lower : c;
}

void CParserBase::expectIgnoreCase(char16_t c) {
    expect(caseFormOf(c, peekChar()));
}

// Running out of input throws, whether it happens after some whitespace or at once; on a normal
// return, a character other than tab, newline, carriage return or space is next.
void CParserBase::skipIgnoredChars() {
    while (hasMoreChars() && isIgnoredChar(peekChar())) stream().skip(2);
    if (!hasMoreChars()) throw CParseError(String("end of stream found while advancing ignored chars"));
}

// A count of 5 gives one skip of 10 bytes; larger counts are split so that part * 2 stays within
// int32_t.
void CParserBase::skipChars(int32_t count) {
    if (count < 0) throw CInvalidArgError(String("skipChars"), String("count"), this);
    // Two bytes a character: skip in parts that fit the stream's byte count.
    constexpr int32_t MAX_PART = std::numeric_limits<int32_t>::max() / 2;
    while (count > 0) {
        const int32_t part = count < MAX_PART ? count : MAX_PART;
        stream().skip(part * 2);
        count -= part;
    }
}

// Returns 0 to 9 for an ASCII digit; any other character throws, or gives -1 when required is
// false.
int32_t CParserBase::digitValue(char16_t c, bool required) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (required) throw CParseError(String("not a number value"));
    return -1;
}

// These tests return false at the end of the stream instead of throwing, and they never consume
// the character.
bool CParserBase::nextIsDigit() {
    if (!hasMoreChars()) return false;
    const char16_t c = peekChar();
    return c >= u'0' && c <= u'9';
}

bool CParserBase::nextIsZero() {
    return hasMoreChars() && peekChar() == u'0';
}

bool CParserBase::nextIsNonZeroDigit() {
    if (!hasMoreChars()) return false;
    const char16_t c = peekChar();
    return c >= u'1' && c <= u'9';
}

} // namespace peru
