// CParserBase: the character services over UTF-16 text, their errors and
// messages, and characters split by the end of the data.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CParseError.h"
#include "peru/CParserBase.h"
#include "peru/CPeekableInStream.h"
#include "peru/CStringInStream.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Makes the protected character services public for testing; the default constructor sets no
// stream.
class TestParser : public CParserBase {
public:
    TestParser() = default;
    // Wraps the UTF-16 text in a peekable stream; each character takes two bytes of stream
    // position.
    explicit TestParser(const char16_t* text) { setStream(peekableOver(createObject<CStringInStream>(__FILE__, __LINE__, text))); }
    // Raw bytes, for texts that end within a character.
    explicit TestParser(const char* bytes) { setStream(peekableOver(createStringInStream(bytes))); }

    using CParserBase::digitValue;
    using CParserBase::expect;
    using CParserBase::expectIgnoreCase;
    using CParserBase::hasMoreChars;
    using CParserBase::nextIsDigit;
    using CParserBase::nextIsNonZeroDigit;
    using CParserBase::nextIsZero;
    using CParserBase::peekChar;
    using CParserBase::skipChars;
    using CParserBase::skipIgnoredChars;

    // The stream's byte position, so one consumed character adds 2.
    int64_t position() { return m_stream->getPosition(); }

private:
    static P<CPeekableInStream> peekableOver(P<CStringInStream> text) {
        return createObject<CPeekableInStream>(__FILE__, __LINE__, text.get());
    }
};

// Returns the CParseError message in the form contractText gives it, or "no error" when nothing is
// thrown; any other exception passes through to the test.
template <class Call>
std::string parseErrorOf(Call call) {
    try {
        call();
    } catch (const CParseError& error) {
        return contractText(error.getMessage());
    }
    return "no error";
}

// Peeking twice returns the same character and leaves the position at 0; expect consumes the
// character and returns it, moving the position to 2.
TEST(ParserBaseTest, PeekCharRepeatsAndExpectConsumes) {
    TestParser parser(u"x1");
    EXPECT_EQ(u'x', parser.peekChar());
    EXPECT_EQ(u'x', parser.peekChar());
    EXPECT_EQ(0, parser.position());
    EXPECT_EQ(u'x', parser.expect(u'x'));
    EXPECT_EQ(2, parser.position());
    EXPECT_EQ(u'1', parser.peekChar());
    EXPECT_TRUE(parser.nextIsDigit());
    EXPECT_EQ(u'1', parser.expect(u'1'));
    EXPECT_FALSE(parser.hasMoreChars());
}

// 0xFFFF comes back as itself, so a code unit's high bit is not treated as a sign; a character
// outside the BMP is read as its two surrogate units.
TEST(ParserBaseTest, CharactersAreUnsignedLittleEndianCodeUnits) {
    TestParser parser(u"\u00E9\uFFFF\U0001F3B5");
    EXPECT_EQ(u'\u00E9', parser.expect(u'\u00E9'));
    EXPECT_EQ(u'\uFFFF', parser.peekChar());
    parser.skipChars(1);
    EXPECT_EQ(char16_t(0xD83C), parser.expect(char16_t(0xD83C)));
    EXPECT_EQ(char16_t(0xDFB5), parser.expect(char16_t(0xDFB5)));
}

// peekChar and expect throw parse errors with different messages, while the nextIs* checks answer
// false at the end instead of throwing.
TEST(ParserBaseTest, EndOfStreamMessages) {
    TestParser parser(u"");
    EXPECT_FALSE(parser.hasMoreChars());
    EXPECT_EQ("unexpected end of stream", parseErrorOf([&] { parser.peekChar(); }));
    EXPECT_EQ("unexspected end of stream", parseErrorOf([&] { parser.expect(u'a'); }));
    EXPECT_FALSE(parser.nextIsDigit());
    EXPECT_FALSE(parser.nextIsZero());
    EXPECT_FALSE(parser.nextIsNonZeroDigit());
}

// The reported position, 4, lies after 'b', and no characters remain afterwards, so a failed
// expect still consumes the character it found.
TEST(ParserBaseTest, ExpectReportsTheCharacterFoundAndThePosition) {
    TestParser parser(u"ab");
    parser.expect(u'a');
    EXPECT_EQ("Expected char 'x' not found at postion 4 - found 'b'", parseErrorOf([&] { parser.expect(u'x'); }));
    EXPECT_FALSE(parser.hasMoreChars());
}

// Non-ASCII letters also match regardless of case, and a digit matches only itself. On a mismatch
// the message shows both characters in UTF-8, at position 2, after the one consumed character.
TEST(ParserBaseTest, ExpectIgnoreCase) {
    struct Case {
        const char16_t* text;
        char16_t expected;
        const char* error;
    };
    const Case cases[] = {
        {u"a", u'A', nullptr},
        {u"A", u'a', nullptr},
        {u"A", u'A', nullptr},
        {u"\u00E9", u'\u00C9', nullptr},
        {u"\u00C9", u'\u00E9', nullptr},
        {u"1", u'1', nullptr},
        {u"b", u'A', "Expected char 'A' not found at postion 2 - found 'b'"},
        {u"\u00E8", u'\u00C9', "Expected char '\xC3\x89' not found at postion 2 - found '\xC3\xA8'"},
    };
    for (const Case& c : cases) {
        TestParser parser(c.text);
        if (c.error) {
            EXPECT_EQ(c.error, parseErrorOf([&] { parser.expectIgnoreCase(c.expected); }));
        } else {
            parser.expectIgnoreCase(c.expected);
        }
        EXPECT_FALSE(parser.hasMoreChars());
    }
}

// Space, tab, CR and LF are skipped; two spaces bring the position to 4. Text with nothing else,
// or empty text, throws a parse error, and a vertical tab is not skipped.
TEST(ParserBaseTest, SkipIgnoredChars) {
    TestParser parser(u"  x");
    parser.skipIgnoredChars();
    EXPECT_EQ(u'x', parser.peekChar());
    EXPECT_EQ(4, parser.position());
    TestParser none(u"x ");
    none.skipIgnoredChars();
    EXPECT_EQ(u'x', none.peekChar());
    for (const char16_t* blanks : {u" \t\r\n", u"", u"\n"}) {
        TestParser only(blanks);
        EXPECT_EQ("end of stream found while advancing ignored chars", parseErrorOf([&] { only.skipIgnoredChars(); }));
    }
    TestParser other(u"\v x");
    other.skipIgnoredChars();
    EXPECT_EQ(u'\v', other.peekChar());
}

// Skipping 0 does nothing; skipping past the end throws CEndOfStreamError rather than a parse
// error.
TEST(ParserBaseTest, SkipChars) {
    TestParser parser(u"abcd");
    parser.skipChars(0);
    parser.skipChars(3);
    EXPECT_EQ(u'd', parser.peekChar());
    EXPECT_THROW(parser.skipChars(2), CEndOfStreamError);
}

// Only the ASCII digits count. '/' and ':' sit just outside '0' and '9', and the two non-ASCII
// zeros are rejected too; the flag chooses between returning -1 and throwing.
TEST(ParserBaseTest, DigitValues) {
    TestParser parser(u"");
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        EXPECT_EQ(c - u'0', parser.digitValue(c, true));
        EXPECT_EQ(c - u'0', parser.digitValue(c, false));
    }
    for (char16_t c : {u'x', u'/', u':', u'\u0660', u'\uFF10'}) {
        EXPECT_EQ(-1, parser.digitValue(c, false));
        EXPECT_EQ("not a number value", parseErrorOf([&] { parser.digitValue(c, true); }));
    }
}

// The checks only peek: after all three, the character is still there.
TEST(ParserBaseTest, NextIsDigitZeroNonZero) {
    struct Case {
        const char16_t* text;
        bool digit;
        bool zero;
        bool nonZero;
    };
    const Case cases[] = {
        {u"0", true, true, false}, {u"1", true, false, true},  {u"9", true, false, true},
        {u"a", false, false, false}, {u"/", false, false, false}, {u":", false, false, false},
    };
    for (const Case& c : cases) {
        TestParser parser(c.text);
        EXPECT_EQ(c.digit, parser.nextIsDigit());
        EXPECT_EQ(c.zero, parser.nextIsZero());
        EXPECT_EQ(c.nonZero, parser.nextIsNonZeroDigit());
        EXPECT_TRUE(parser.hasMoreChars());
    }
}

// One byte remains, so hasMoreChars is true, but it is not a whole code unit: peekChar reports a
// parse error and expect throws CEndOfStreamError.
TEST(ParserBaseTest, ALoneByteAtTheEndIsNoCharacter) {
    TestParser parser("a");
    EXPECT_TRUE(parser.hasMoreChars());
    EXPECT_EQ("unexpected end of stream", parseErrorOf([&] { parser.peekChar(); }));
    EXPECT_THROW(parser.expect(u'a'), CEndOfStreamError);
}

// Without a stream, even hasMoreChars throws CInvalidObjectStateError instead of answering false.
TEST(ParserBaseTest, ServicesNeedAStream) {
    TestParser parser;
    EXPECT_THROW(parser.hasMoreChars(), CInvalidObjectStateError);
    EXPECT_THROW(parser.peekChar(), CInvalidObjectStateError);
}

} // namespace
} // namespace peru::test
