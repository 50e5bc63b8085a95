// Replacing while ignoring case: replaceAllIgnoreCase of texts and
// characters, replaceAnyIgnoreCase of a list of texts and
// replaceAnyOfIgnoreCase of a set of characters, across encodings, argument
// kinds and locales.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localeTestSupport.h"
#include "peru/CUTF8String.h"
#include "peru/String.h"
#include "replaceTestSupport.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::expectTerminated;
using test::expectText;
using test::forEachLocale;
using test::makeString;
using test::wholeArray;

using test::PairKind;
using test::ReplaceCase;

// Tests the case-ignoring replace methods, which return a new string with every match replaced and
// leave the source unchanged. A table case gives the source string, a pattern, a replacement and
// the expected result. Each case runs in every encoding that can store both the string and the
// result, with the pattern and replacement passed as Latin-1 pointers, UTF-16 pointers, or Strings
// in each encoding. Matches do not overlap: in "AaaA", "aa" matches "Aa" and then "aA", which
// gives "bb". Folding is one character to one character, so ß never matches "ss".
const ReplaceCase replaceCases[] = {
    {U"AaaA", U"aa", U"b", U"bb"}, // matches do not overlap
    {U"Hello HELLO hello", U"hELLO", U"bye", U"bye bye bye"},
    {U"photo.JPG", U".jpg", U".png", U"photo.png"},
    {U"\u00c4\u00e4\u00c4", U"\u00e4", U"ae", U"aeaeae"},
    {U"STRASSE Stra\u00dfe", U"\u00df", U"ss", U"STRASSE Strasse"}, // no folding of ß to "ss"
    {U"\u03a3\u039f\u03a6\u039f\u03a3", U"\u03c3", U"s", U"s\u039f\u03a6\u039fs"},
    {U"\u041f\u0420\u0418\u0412\u0415\u0422 \u043c\u0438\u0440",
     U"\u043f\u0440\u0438\u0432\u0435\u0442", U"hi", U"hi \u043c\u0438\u0440"},
    {U"\u0130i\u0131I", U"I", U"-", U"--\u0131-"}, // İ, i and I are alike; ı is not
    {U"x\U00010400\U00010428x", U"\U00010428", U"-", U"x--x"},
    // A match may take more or fewer bytes than the pattern in UTF-8 and
    // UTF-16; the bytes around it stay as they are.
    {U"\u023ab \u2c65B \U00010401!", U"\u2c65b", U"\u00e9", U"\u00e9 \u00e9 \U00010401!"},
    {U"\u2c65b\U00010401", U"\U00010429", U"\u023a", U"\u2c65b\u023a"},
    {U"abcdefghijklmnopqrstuvwxyz0123456789ABC", U"BC", U"\u00e9\u00e9",
     U"a\u00e9\u00e9defghijklmnopqrstuvwxyz0123456789A\u00e9\u00e9"},
};

TEST(StringReplaceIgnoreCaseTest, replaceAllTextInEveryEncodingTextKindAndLocale) {
    forEachLocale([] {
        for (const ReplaceCase& c : replaceCases) {
            for (Encoding encoding : allEncodings) {
                if (!canHold(encoding, c.string) || !canHold(encoding, c.result)) continue;
                const String string = makeString(encoding, c.string);
                // Latin-1 and UTF-16 pointer pairs do not depend on argEncoding, so they run only
                // once, in the UTF-32 pass; String pairs run in every argument encoding.
                for (PairKind kind : {PairKind::Latin1, PairKind::UTF16, PairKind::String}) {
                    for (Encoding argEncoding : allEncodings) {
                        if (kind != PairKind::String && argEncoding != Encoding::UTF32) continue;
                        // Latin-1 pointer arguments must hold their text in Latin-1, so the pair
                        // is skipped when the pattern or replacement has characters outside it.
                        const Encoding held =
                            kind == PairKind::Latin1 ? Encoding::Latin1 : argEncoding;
                        if (!canHold(held, c.pattern) || !canHold(held, c.replacement)) continue;
                        SCOPED_TRACE(testing::Message()
                                     << test::encodingName(encoding) << " string, kind "
                                     << int(kind) << " in " << test::encodingName(argEncoding)
                                     << ", case string length " << c.string.size());
                        const P<IString> result =
                            replaceAllAs(test::Case::Ignored, kind, string, c.pattern, c.replacement, argEncoding);
                        ASSERT_TRUE(result);
                        expectText(*result, encoding, c.result);
                        expectTerminated(*result);
                    }
                }
                // The source string still has its original text after all replacements, so the
                // methods return new strings instead of changing it.
                expectText(*string, encoding, c.string);
            }
        }
    });
}

TEST(StringReplaceIgnoreCaseTest, replaceAllCharacterInEveryEncodingAndLocale) {
    const struct {
        std::u32string string;
        char32_t c;
        char32_t replacement;
        std::u32string result;
    } cases[] = {
        {U"aAbA", U'a', U'-', U"--b-"},
        {U"aAbA", U'A', U'-', U"--b-"},
        {U"\u00ff\u0178x", 0x178, U'y', U"yyx"},
        {U"\u0416\u0436", 0x436, U'*', U"**"},
        {U"\U00010400x\U00010428", 0x10428, U'-', U"-x-"},
        {U"\u00e9\u00c9", 0xC9, 0x10400, U"\U00010400\U00010400"},
    };
    forEachLocale([&] {
        for (const auto& c : cases) {
            for (Encoding encoding : allEncodings) {
                if (!canHold(encoding, c.string) || !canHold(encoding, c.result)) continue;
                SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " U+"
                                                << std::hex << uint32_t(c.c));
                const String string = makeString(encoding, c.string);
                const P<IString> result =
                    string->replaceAllIgnoreCase(int(c.c), int(c.replacement));
                expectText(*result, encoding, c.result);
                expectTerminated(*result);
            }
        }
    });
}

TEST(StringReplaceIgnoreCaseTest, noMatchAndEmptyPatternsReturnTheVeryObject) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String string = makeString(encoding, U"aBc");
        const char noneOfThem[] = {'x', 'Y'};
        // Neither "bD" nor "cC" occurs in "aBc", and the empty entry matches nothing, so nothing
        // changes.
        const char* patterns[] = {"bD", "", "cC"};
        // When nothing is replaced, the very same object comes back, and this holds for an empty
        // or null pattern as well.
        EXPECT_EQ(string->replaceAllIgnoreCase("bd", "z").get(), string.get());
        EXPECT_EQ(string->replaceAllIgnoreCase(u"ABCD", u"z").get(), string.get());
        EXPECT_EQ(string->replaceAllIgnoreCase(String(null), String("z")).get(), string.get());
        EXPECT_EQ(string->replaceAllIgnoreCase("", "z").get(), string.get());
        EXPECT_EQ(string->replaceAllIgnoreCase('x', 'z').get(), string.get());
        EXPECT_EQ(string->replaceAnyIgnoreCase(wholeArray(patterns), "z").get(), string.get());
        EXPECT_EQ(string->replaceAnyOfIgnoreCase(wholeArray(noneOfThem), 'z').get(), string.get());
        const TArrayRef<uint32_t> noSet(nullptr, 0);
        EXPECT_EQ(string->replaceAnyOfIgnoreCase(noSet, String("z")).get(), string.get());
    }
    const String nullString(null);
    // A null string stays null after a replace.
    EXPECT_TRUE(nullString->replaceAllIgnoreCase("a", "b")->isNull());
}

TEST(StringReplaceIgnoreCaseTest, replaceAnyEarlierListEntryWinsAtTheSamePlace) {
    forEachLocale([] {
        for (Encoding encoding : allEncodings) {
            SCOPED_TRACE(test::encodingName(encoding));
            const String string = makeString(encoding, U"xABCx");
            // At the same start position the earlier entry wins: "ab" is taken before "abc", which
            // leaves "C", while the reversed list replaces all of "ABC".
            const char16_t* utf16[] = {u"ab", u"abc"};
            expectText(*string->replaceAnyIgnoreCase(wholeArray(utf16), u"[]"), encoding,
                       U"x[]Cx");
            const char* latin1[] = {"abc", "ab"};
            expectText(*string->replaceAnyIgnoreCase(wholeArray(latin1), "[]"), encoding, U"x[]x");
            // In "xABCx", "X" matches both x's and "bc" matches "BC", while "A" is left alone,
            // which gives "-A--".
            const String strings[] = {makeString(Encoding::UTF16, U"X"),
                                      makeString(Encoding::UTF8, U"bc")};
            expectText(*string->replaceAnyIgnoreCase(wholeArray(strings), String("-")), encoding,
                       U"-A--");
        }
        const String greek = makeString(Encoding::UTF16, U"\u03a3\u03c3\u03c2 \U00010400");
        const String list[] = {makeString(Encoding::UTF8, U"\u03c3"),
                               makeString(Encoding::UTF32, U"\U00010428")};
        // Σ and σ both match σ, while final sigma ς does not and stays. U+10400 matches its
        // lowercase U+10428.
        expectText(*greek->replaceAnyIgnoreCase(wholeArray(list), String("s")), Encoding::UTF16,
                   U"ss\u03c2 s");
    });
}

TEST(StringReplaceIgnoreCaseTest, replaceAnyOfSetByCharacterAndByText) {
    forEachLocale([] {
        for (Encoding encoding : allEncodings) {
            SCOPED_TRACE(test::encodingName(encoding));
            const String string = makeString(encoding, U"aBcAb");
            const char latin1Set[] = {'A', 'b'};
            const char16_t utf16Set[] = {u'a', u'B'};
            const uint32_t codeSet[] = {'A', 'B'};
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(latin1Set), '-'), encoding,
                       U"--c--");
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(utf16Set), '-'), encoding,
                       U"--c--");
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(codeSet), '-'), encoding,
                       U"--c--");
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(latin1Set), String("<>")),
                       encoding, U"<><>c<><>");
            // An empty replacement deletes every a and b, so only "c" is left.
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(utf16Set), String()), encoding,
                       U"c");
            expectText(*string->replaceAnyOfIgnoreCase(wholeArray(codeSet),
                                                       makeString(Encoding::UTF32, U"\u00e9")),
                       encoding, U"\u00e9\u00e9c\u00e9\u00e9");
        }
        const String string = makeString(Encoding::UTF8, U"\U00010400\u00c4\u0416x");
        // The UTF-16 surrogate pair in the set is decoded as one character, U+10428, which matches
        // U+10400 ignoring case. Ä matches ä and Ж matches ж.
        const char16_t pairs[] = {0xD801, 0xDC28, 0x00E4, 0x0436}; // a surrogate pair is one
        const P<IString> result = string->replaceAnyOfIgnoreCase(wholeArray(pairs), '.');
        expectText(*result, Encoding::UTF8, U"...x");
        expectTerminated(*result);
    });
}

TEST(StringReplaceIgnoreCaseTest, aReplacementTheEncodingCannotStoreWidensToUTF8) {
    const String codePage = makeString(Encoding::CodePage, U"a,A");
    const uint32_t set[] = {'a'};
    // A code page string cannot store this replacement value, so the result is a UTF-8 string.
    expectText(*codePage->replaceAnyOfIgnoreCase(wholeArray(set), 0xD800), Encoding::UTF8,
               {0xD800, U',', 0xD800});
}

TEST(StringReplaceIgnoreCaseTest, bytesOutsideMatchesAreKeptUnchanged) {
    const unsigned char bytes[] = {'a', 'B', 0xFF, 'b', 0xFF};
    const String string(P<IString>(new CUTF8String(bytes, 5), adoptRef));
    // The char pattern and replacement are Latin-1, so "\xe9" is é, stored as the two UTF-8 bytes
    // C3 A9.
    const P<IString> result = string->replaceAllIgnoreCase("b", "\xe9");
    ASSERT_EQ(result->getByteLength(), 7);
    const auto* data = static_cast<const unsigned char*>(result->getData());
    // 'B' and 'b' each become C3 A9, while both 0xFF bytes are copied unchanged into their places:
    // 1 + 2 + 1 + 2 + 1 = 7 bytes.
    EXPECT_EQ(std::vector<unsigned char>(data, data + 7),
              (std::vector<unsigned char>{'a', 0xC3, 0xA9, 0xFF, 0xC3, 0xA9, 0xFF}));
    // Only a and the two é count as characters; the invalid bytes are not counted.
    EXPECT_EQ(result->getLength(), 3);
}

TEST(StringReplaceIgnoreCaseTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        // The bytes "aXbx" have no terminator after them, so a match at the last x must not read
        // beyond them.
        const String string = test::wrapExactBytes(encoding, U"aXbx", storage);
        const P<IString> result = string->replaceAllIgnoreCase(u"X", u"+=");
        expectText(*result, encoding, U"a+=b+=");
        expectTerminated(*result);
        const char* list[] = {"XB", "xbq"};
        // "XB" matches "Xb" at index 1. "xbq" would need characters past the final x, so that x
        // stays, which gives "a.x".
        expectText(*string->replaceAnyIgnoreCase(wholeArray(list), "."), encoding, U"a.x");
    }
}

} // namespace
} // namespace peru
