// The prefix test at a position of strings, startsWithAt and
// startsWithAtIgnoreCase, across encodings, text argument kinds and locales.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localeTestSupport.h"
#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::allTextArgs;
using test::canHold;
using test::Encoding;
using test::forEachLocale;
using test::makeString;
using test::positionIn;
using test::TextArg;

// Tests startsWithAt and startsWithAtIgnoreCase, which check whether a text appears at a given
// position of a string. Each case in the table is run against every encoding that can store the
// string, every kind of text argument, and every locale that forEachLocale sets up. Both the index
// overloads and the StringPos overloads are checked. Further tests cover texts and strings in
// different encodings, positions outside the string, null texts, and bytes without a terminator.
struct PrefixCase {
    std::u32string string;
    int index;
    std::u32string text;
    bool expected;
    bool expectedIgnoringCase;
};

const PrefixCase prefixCases[] = {
    {U"hello", 2, U"llo", true, true},
    {U"hello", 2, U"llox", false, false},
    {U"hello", 0, U"hello", true, true},
    {U"hello", 0, U"hello!", false, false},
    {U"hello", 0, U"he", true, true},
    {U"hello", 1, U"he", false, false},
    {U"hello", 2, U"LL", false, true},
    {U"HELLO", 0, U"hel", false, true},
    {U"hello", 0, U"", true, true},
    {U"hello", 3, U"", true, true},
    {U"hello", 5, U"", true, true},
    {U"hello", -1, U"", true, true}, // the end itself
    {U"hello", -1, U"o", false, false},
    {U"hello", 4, U"o", true, true},
    {U"hello", 5, U"o", false, false},
    {U"", 0, U"", true, true},
    {U"", 0, U"a", false, false},
    {U"H\u00c9LLO", 1, U"\u00e9l", false, true},
    {U"h\u00e9llo", 1, U"\u00e9l", true, true},
    {U"\u00df", 0, U"ss", false, false},
    {U"\u00df", 0, U"\u1e9e", false, true},
    {U"\u0130stanbul", 0, U"istanbul", false, true},
    {U"Istanbul", 0, U"\u0131stanbul", false, false},
    {U"\u03a3\u039f\u03a6\u0399\u0391", 0, U"\u03c3\u03bf\u03c6", false, true},
    {U"\u0424\u0430\u0439\u043b", 0, U"\u0444\u0410\u0419", false, true},
    {U"x\U00010400y", 1, U"\U00010428Y", false, true},
    {U"x\U00010400y", 1, U"\U00010400y", true, true},
    {U"\U00010400", 0, U"\U00010400\U00010400", false, false},
    {U"abcdefghijklmnopqrstuvwxyz", 17, U"rstuvwxyz", true, true},
    {U"abcdefghijklmnopqrstuvwxyz", 17, U"RSTUVWXYZ", false, true},
    {U"abcdefghijklmnopqrstuvwxyz", 0, U"abcdefghijklmnopqrstuvwxyz!", false, false},
    {U"hello", 9, U"", true, true}, // an index outside the string reads as its end
    {U"hello", 9, U"h", false, false},
};

TEST(StringPrefixTest, startsWithAtInEveryEncodingTextKindAndLocale) {
    forEachLocale([] {
        for (const PrefixCase& c : prefixCases) {
            for (Encoding encoding : allEncodings) {
                // canHold skips the encodings that cannot store the string, such as Latin-1 for
                // Greek or Cyrillic text.
                if (!canHold(encoding, c.string)) continue;
                const String string = makeString(encoding, c.string);
                for (const TextArg& arg : allTextArgs(c.text)) {
                    SCOPED_TRACE(testing::Message()
                                 << test::encodingName(encoding) << " string, " << arg.describe()
                                 << ", index " << c.index << ", lengths " << c.string.size()
                                 << "/" << c.text.size());
                    // apply calls the generic lambda with the text in the argument kind that arg
                    // stands for, so every overload of the method is exercised with the same
                    // characters.
                    EXPECT_EQ(arg.apply([&](const auto& text) {
                        return string->startsWithAt(text, c.index);
                    }),
                              c.expected);
                    EXPECT_EQ(arg.apply([&](const auto& text) {
                        return string->startsWithAtIgnoreCase(text, c.index);
                    }),
                              c.expectedIgnoringCase);
                    // positionIn can only build a position inside the string, so indices outside
                    // -1..length skip the position overloads; index -1 uses END instead.
                    if (c.index < -1 || c.index > int(c.string.size())) continue;
                    const StringPos start =
                        c.index == -1 ? StringPos::END : positionIn(encoding, c.string, c.index);
                    EXPECT_EQ(arg.apply([&](const auto& text) {
                        return string->startsWithAt(text, start);
                    }),
                              c.expected);
                    EXPECT_EQ(arg.apply([&](const auto& text) {
                        return string->startsWithAtIgnoreCase(text, start);
                    }),
                              c.expectedIgnoringCase);
                }
            }
        }
    });
}

TEST(StringPrefixTest, aUTF8StringAndAWideTextWithTheSameCharactersMatch) {
    const String string = makeString(Encoding::UTF8, U"caf\u00e9 \u20ac\U00010348");
    EXPECT_TRUE(string->startsWithAt(u"\u00e9 \u20ac\U00010348", 3));
    // The string is UTF-8, yet it matches a UTF-16 literal and a UTF-32 string, because the
    // comparison is by characters, not bytes.
    EXPECT_TRUE(string->startsWithAt(makeString(Encoding::UTF32, U"\u20ac\U00010348"), 5));
    EXPECT_TRUE(string->startsWithAt("caf\xe9", 0)); // Latin-1 byte 0xE9 is U+00E9
}

TEST(StringPrefixTest, positionsOutsideTheStringReadAsItsEnd) {
    // (6, 6) is past the five characters, (1, 99) and (1, -2) have byte offsets outside the bytes,
    // and (-7, 0) has an index below -1. Each reads as the end, so only the empty text matches.
    const StringPos outside[] = {StringPos(6, 6), StringPos(1, 99), StringPos(1, -2),
                                 StringPos(-7, 0)};
    for (Encoding encoding : allEncodings) {
        const String string = makeString(encoding, U"hello");
        for (const StringPos pos : outside) {
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " (" << pos.charIndex
                                            << ", " << pos.byteOffset << ")");
            EXPECT_TRUE(string->startsWithAt(u"", pos));
            EXPECT_TRUE(string->startsWithAtIgnoreCase("", pos));
            EXPECT_FALSE(string->startsWithAt("h", pos));
            EXPECT_FALSE(string->startsWithAtIgnoreCase(u"O", pos));
        }
    }
}

TEST(StringPrefixTest, nullTextsAndNullStringsAreEmpty) {
    const String string = makeString(Encoding::UTF16, U"ab");
    const char* const noLatin1 = nullptr;
    const char16_t* const noUTF16 = nullptr;
    // A null text pointer or a null String counts as the empty text, which matches anywhere.
    EXPECT_TRUE(string->startsWithAt(noLatin1, 1));
    EXPECT_TRUE(string->startsWithAtIgnoreCase(noUTF16, StringPos::END));
    EXPECT_TRUE(string->startsWithAt(String(null), 0));
    EXPECT_TRUE(String(null)->startsWithAt(u"", 0));
    // A null string is empty, so it matches only the empty text.
    EXPECT_FALSE(String(null)->startsWithAtIgnoreCase("a", 0));
}

TEST(StringPrefixTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        // wrapExactBytes gives a string whose bytes have no terminator after them, so a text
        // longer than what remains must fail without reading beyond those bytes.
        const String string = test::wrapExactBytes(encoding, U"abC", storage);
        EXPECT_TRUE(string->startsWithAtIgnoreCase(u"bc", 1));
        EXPECT_FALSE(string->startsWithAt(u"bcd", 1));
        EXPECT_FALSE(string->startsWithAtIgnoreCase("cd", 2));
    }
}

} // namespace
} // namespace peru
