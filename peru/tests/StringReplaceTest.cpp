// Case-sensitive replacing in strings: replaceAll of texts and characters,
// replaceAny of a list of texts and replaceAnyOf a set of characters, across
// encodings, with the widening to UTF-8 when the replacement cannot be stored.

#include <string>
#include <vector>

#include <gtest/gtest.h>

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
using test::makeString;
using test::wholeArray;

// Used as a replacement character or text to force the result out of a code-page or UTF-16 string
// into UTF-8.
constexpr char32_t surrogate = 0xD800;       // no code-page or UTF-16 string stores it
constexpr char32_t beyondUnicode = 0x110000; // only UTF-32 stores it

using test::PairKind;
using test::ReplaceCase;

// Each row holds the string, the pattern, the replacement and the expected result. For example,
// "aaa" with "aa" replaced by "b" gives "ba": the scan resumes after the match, so the trailing
// "a" has no partner.
const ReplaceCase replaceCases[] = {
    {U"aaaa", U"aa", U"b", U"bb"}, // matches do not overlap
    {U"aaa", U"aa", U"b", U"ba"},
    {U"abab", U"ab", U"", U""},
    {U"aba", U"a", U"aa", U"aabaa"}, // the replacement is not searched again
    {U"x\u00e9y\u00e9", U"\u00e9", U"\u20ac\u20ac", U"x\u20ac\u20acy\u20ac\u20ac"},
    {U"\u00e9\U00010348\u00e9", U"\U00010348", U"-", U"\u00e9-\u00e9"},
    {U"a\U00010348", U"a", U"\U0001F600", U"\U0001F600\U00010348"},
    {U"Stra\u00dfe", U"\u00df", U"ss", U"Strasse"},
    {U"abcdefghijklmnopqrstuvwxyz0123456789abc", U"bc", U"\u00e9\u00e9\u00e9",
     U"a\u00e9\u00e9\u00e9defghijklmnopqrstuvwxyz0123456789a\u00e9\u00e9\u00e9"},
    {U"abcdefghijklmnopqrstuvwxyz0123456789", U"opqrstuvwxyz0123456", U"!", U"abcdefghijklmn!789"},
    {U"The object %OBJECTDESC% failed: %OBJECTDESC%.", U"%OBJECTDESC%",
     U"C\u00e9dric's \u00ab\u00fcber\u00bb",
     U"The object C\u00e9dric's \u00ab\u00fcber\u00bb failed: C\u00e9dric's "
     U"\u00ab\u00fcber\u00bb."},
};

// Runs every row against each string encoding, each way of passing the pattern and replacement,
// and each argument encoding. The result is expected in the string's own encoding, so no row here
// relies on widening.
TEST(StringReplaceTest, replaceAllTextInEveryEncodingAndTextKind) {
    for (const ReplaceCase& c : replaceCases) {
        for (Encoding encoding : allEncodings) {
            // Rows whose string or result the encoding cannot store are skipped, because the
            // result is compared in that same encoding.
            if (!canHold(encoding, c.string) || !canHold(encoding, c.result)) continue;
            const String string = makeString(encoding, c.string);
            for (PairKind kind : {PairKind::Latin1, PairKind::UTF16, PairKind::String}) {
                for (Encoding argEncoding : allEncodings) {
                    // Only String arguments carry an encoding of their own. The raw Latin-1 and
                    // UTF-16 kinds run once, under the UTF-32 pass of the loop.
                    if (kind != PairKind::String && argEncoding != Encoding::UTF32) continue;
                    // Raw Latin-1 arguments need both the pattern and the replacement to fit in
                    // Latin-1.
                    if (kind == PairKind::Latin1 && (!canHold(Encoding::Latin1, c.pattern) ||
                                                     !canHold(Encoding::Latin1, c.replacement)))
                        continue;
                    if (!canHold(argEncoding, c.pattern) || !canHold(argEncoding, c.replacement))
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << test::encodingName(encoding) << " string, kind " << int(kind)
                                 << " in " << test::encodingName(argEncoding) << ", pattern length "
                                 << c.pattern.size());
                    const P<IString> result =
                        replaceAllAs(test::Case::Sensitive, kind, string, c.pattern, c.replacement, argEncoding);
                    ASSERT_TRUE(result);
                    expectText(*result, encoding, c.result);
                    expectTerminated(*result);
                }
            }
            // The source still holds its original text after every replacement, so replaceAll
            // builds a new object rather than editing in place.
            expectText(*string, encoding, c.string);
        }
    }
}

// Goes through the String::replace wrapper. The description may be in any encoding, but the result
// is expected in the message's encoding, with both placeholders filled.
TEST(StringReplaceTest, placeholderReplacedTwiceThroughString) {
    for (Encoding encoding : allEncodings) {
        for (Encoding descriptionEncoding : allEncodings) {
            SCOPED_TRACE(testing::Message()
                         << test::encodingName(encoding) << " message, "
                         << test::encodingName(descriptionEncoding) << " description");
            const String message = makeString(encoding, U"%OBJECTDESC% is busy (%OBJECTDESC%)");
            const String description = makeString(descriptionEncoding, U"Drive \u00c4");
            const String result = message.replace(String("%OBJECTDESC%"), description);
            expectText(*result, encoding, U"Drive \u00c4 is busy (Drive \u00c4)");
        }
    }
}

// When nothing is replaced, each overload hands back the very same object, checked by pointer, not
// just equal text.
TEST(StringReplaceTest, noMatchReturnsTheVeryObject) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String string = makeString(encoding, U"abc");
        const char noneOfThem[] = {'x', 'y'};
        const char* patterns[] = {"bd", "cc"};
        const String none[] = {String("x"), String("")};
        EXPECT_EQ(string->replaceAll("bd", "z").get(), string.get());
        // The pattern "abcd" is longer than the string, so it cannot match.
        EXPECT_EQ(string->replaceAll(u"abcd", u"z").get(), string.get());
        // Case-sensitive: "C" does not match "c".
        EXPECT_EQ(string->replaceAll(String("C"), String("z")).get(), string.get());
        EXPECT_EQ(string->replaceAll('x', 'z').get(), string.get());
        // Neither "bd" nor "cc" occurs in "abc".
        EXPECT_EQ(string->replaceAny(wholeArray(patterns), "z").get(), string.get());
        // A list of "x" and an empty text: the empty entry matches nothing.
        EXPECT_EQ(string->replaceAny(wholeArray(none), String("z")).get(), string.get());
        EXPECT_EQ(string->replaceAnyOf(wholeArray(noneOfThem), 'z').get(), string.get());
        // A set with a count of zero matches nothing, even though the array holds characters.
        EXPECT_EQ(string->replaceAnyOf(TArrayRef<char>(noneOfThem, 0), String("z")).get(),
                  string.get());
        // A null pointer with a count of zero is accepted as an empty set.
        EXPECT_EQ(string->replaceAnyOf(TArrayRef<uint32_t>(nullptr, 0), 'z').get(), string.get());
        // An empty pattern matches nothing (it would match everywhere without
        // consuming a character).
        EXPECT_EQ(string->replaceAll("", "z").get(), string.get());
        // A null String pattern behaves like the empty pattern.
        EXPECT_EQ(string->replaceAll(String(null), String("z")).get(), string.get());
    }
    // Replacing in a null string returns that same null object.
    const String nullString(null);
    const P<IString> result = nullString->replaceAll("a", "b");
    EXPECT_EQ(result.get(), nullString.get());
    EXPECT_TRUE(result->isNull());
}

// Characters are passed as int. resultEncoding records whether the string kept its encoding,
// widened to UTF-8, or stayed Latin-1 with "?".
TEST(StringReplaceTest, replaceAllCharacter) {
    const struct {
        Encoding encoding;
        std::u32string string;
        char32_t c;
        char32_t replacement;
        Encoding resultEncoding;
        std::u32string result;
    } cases[] = {
        {Encoding::UTF8, U"a.b.c", U'.', U'/', Encoding::UTF8, U"a/b/c"},
        {Encoding::UTF16, U"\U00010348x\U00010348", 0x10348, U'-', Encoding::UTF16, U"-x-"},
        {Encoding::UTF16, U"a-b", U'-', 0x10348, Encoding::UTF16, U"a\U00010348b"},
        {Encoding::UTF32, U"\u00e9\u00e9", 0xE9, U'e', Encoding::UTF32, U"ee"},
        {Encoding::Latin1, U"a-b", U'-', 0x20AC, Encoding::Latin1, U"a?b"}, // Latin-1 stores "?"
        {Encoding::Latin1, U"\u00df", 0xDF, U's', Encoding::Latin1, U"s"},
        {Encoding::CodePage, U"a-b", U'-', 0x20AC, Encoding::CodePage, U"a\u20acb"},
        {Encoding::CodePage, U"\u00e9-b", U'-', surrogate, Encoding::UTF8, {0xE9, surrogate, U'b'}},
        {Encoding::UTF16, U"\u00e9-", U'-', surrogate, Encoding::UTF8, {0xE9, surrogate}},
        // Not even UTF-8 stores it: the matches are left out.
        {Encoding::UTF16, U"a-b-", U'-', beyondUnicode, Encoding::UTF8, U"ab"},
        {Encoding::UTF8, U"a-b", U'-', beyondUnicode, Encoding::UTF8, U"ab"},
        {Encoding::UTF32,
         U"a-b",
         U'-',
         beyondUnicode,
         Encoding::UTF32,
         {U'a', beyondUnicode, U'b'}},
    };
    // The trace prints both code points in hex so that a failing row can be identified.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << test::encodingName(c.encoding) << " U+" << std::hex
                                        << uint32_t(c.c) << " by U+" << uint32_t(c.replacement));
        const String string = makeString(c.encoding, c.string);
        const P<IString> result = string->replaceAll(int(c.c), int(c.replacement));
        expectText(*result, c.resultEncoding, c.result);
        expectTerminated(*result);
    }
}

TEST(StringReplaceTest, replacementTextTheEncodingCannotStoreWidensToUTF8) {
    const String codePage = makeString(Encoding::CodePage, U"x\u00e9x");
    const String withSurrogate = makeString(Encoding::UTF32, {U'<', surrogate, U'>'});
    // The whole code-page string becomes UTF-8: the é between the two matches is carried over, and
    // each "x" turns into three characters.
    expectText(*codePage->replaceAll(String("x"), withSurrogate), Encoding::UTF8,
               {U'<', surrogate, U'>', 0xE9, U'<', surrogate, U'>'});
    const String utf16 = makeString(Encoding::UTF16, U"a\U00010348");
    // The UTF-16 string widens as well; its supplementary character U+10348 survives the
    // conversion.
    expectText(*utf16->replaceAll(String("a"), withSurrogate), Encoding::UTF8,
               {U'<', surrogate, U'>', 0x10348});
    // Latin-1 never widens: it stores "?".
    const String latin1 = makeString(Encoding::Latin1, U"a\u00e9a");
    // Each "a" becomes "?!", because € has no Latin-1 form; é stays as it is.
    expectText(*latin1->replaceAll(u"a", u"\u20ac!"), Encoding::Latin1, U"?!\u00e9?!");
}

// At a given position, the list entry that comes first wins, even when a later entry is longer.
TEST(StringReplaceTest, replaceAnyEarlierListEntryWinsAtTheSamePlace) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String string = makeString(encoding, U"xabcx");
        const char16_t* utf16[] = {u"ab", u"abc"};
        // "ab" comes before "abc", so only "ab" is replaced and "c" stays: "x[]cx".
        expectText(*string->replaceAny(wholeArray(utf16), u"[]"), encoding, U"x[]cx");
        const char* latin1[] = {"abc", "ab"};
        // With "abc" first, all three letters go: "x[]x".
        expectText(*string->replaceAny(wholeArray(latin1), "[]"), encoding, U"x[]x");
        const String strings[] = {makeString(Encoding::UTF16, U"x"),
                                  makeString(Encoding::UTF8, U"bc")};
        // Entries in different encodings still match. In "xabcx", both "x" and "bc" are replaced,
        // giving "-a--".
        expectText(*string->replaceAny(wholeArray(strings), String("-")), encoding, U"-a--");
    }
}

// The scan goes left to right through the string, trying the whole list at each position. Every
// tag and the supplementary character U+10348 become "·", while é stays.
TEST(StringReplaceTest, replaceAnyMatchesLeftToRightAcrossTheList) {
    const String string = makeString(Encoding::UTF16, U"<b>\u00e9</b>&amp;\U00010348<b>");
    const char16_t* tags[] = {u"<b>", u"</b>", u"&amp;", u"\U00010348"};
    const P<IString> result = string->replaceAny(wholeArray(tags), u"\u00b7");
    expectText(*result, Encoding::UTF16, U"\u00b7\u00e9\u00b7\u00b7\u00b7\u00b7");
    expectTerminated(*result);
}

// Empty entries are skipped. A count of -1 ends the list at its first null entry.
TEST(StringReplaceTest, replaceAnySkipsEmptyTextsAndEndsAtTheFirstNull) {
    const String string = makeString(Encoding::UTF8, U"abcb");
    const char* withEmpty[] = {"", "b"};
    // The empty text is skipped, so only the two b's are replaced.
    expectText(*string->replaceAny(wholeArray(withEmpty), "-"), Encoding::UTF8, U"a-c-");
    const char* terminated[] = {"c", nullptr, "a"};
    // The list stops at nullptr, so "a" is never searched: "abcb" becomes "ab-b".
    expectText(*string->replaceAny(TArrayRef<const char*>(terminated, -1), "-"), Encoding::UTF8,
               U"ab-b");
    const String strings[] = {String(u"a"), String(null), String("b")};
    // String(null) ends the list just as nullptr does, so only "a" becomes é.
    expectText(*string->replaceAny(TArrayRef<String>(strings, -1), String(u"\u00e9")),
               Encoding::UTF8, U"\u00e9bcb");
    const char* onlyEmpty[] = {""};
    // A list holding only an empty text replaces nothing and returns the same object.
    EXPECT_EQ(string->replaceAny(wholeArray(onlyEmpty), "-").get(), string.get());
}

// Sets given as Latin-1, UTF-16 or code points behave alike. The replacement may be one character,
// a longer text, or an empty String, which deletes the matches.
TEST(StringReplaceTest, replaceAnyOfSetByCharacterAndByText) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String string = makeString(encoding, U"abcab");
        const char latin1Set[] = {'a', 'b'};
        const char16_t utf16Set[] = {u'a', u'b'};
        const uint32_t codeSet[] = {'a', 'b'};
        expectText(*string->replaceAnyOf(wholeArray(latin1Set), '-'), encoding, U"--c--");
        expectText(*string->replaceAnyOf(wholeArray(utf16Set), '-'), encoding, U"--c--");
        expectText(*string->replaceAnyOf(wholeArray(codeSet), '-'), encoding, U"--c--");
        expectText(*string->replaceAnyOf(wholeArray(latin1Set), String("<>")), encoding,
                   U"<><>c<><>");
        // An empty String replacement removes every a and b, leaving "c".
        expectText(*string->replaceAnyOf(wholeArray(utf16Set), String()), encoding, U"c");
        expectText(
            *string->replaceAnyOf(wholeArray(codeSet), makeString(Encoding::UTF32, U"\u00e9")),
            encoding, U"\u00e9\u00e9c\u00e9\u00e9");
    }
}

// In a char16_t set, a surrogate pair counts as one character, U+10348. U+10347 shares its high
// half but is not replaced.
TEST(StringReplaceTest, surrogatePairInAUTF16SetIsOneCharacter) {
    const String string = makeString(Encoding::UTF8, U"a\U00010348b\U00010347");
    const char16_t pair[] = {0xD800, 0xDF48};
    const P<IString> result = string->replaceAnyOf(wholeArray(pair), '-');
    expectText(*result, Encoding::UTF8, U"a-b\U00010347");
    expectTerminated(*result);
    const char16_t loneHalf[] = {0xD800};
    // A lone high surrogate matches no whole character, so the same object comes back.
    EXPECT_EQ(string->replaceAnyOf(wholeArray(loneHalf), '-').get(), string.get());
}

// replaceAnyOf widens the result to UTF-8 in the same way replaceAll does. Both the int and the
// String replacement forms are checked.
TEST(StringReplaceTest, replaceAnyOfWidensForACharacterTheEncodingCannotStore) {
    const String codePage = makeString(Encoding::CodePage, U"a,b");
    const char comma[] = {','};
    expectText(*codePage->replaceAnyOf(wholeArray(comma), int(surrogate)), Encoding::UTF8,
               {U'a', surrogate, U'b'});
    const String utf16 = makeString(Encoding::UTF16, U"a,b");
    expectText(*utf16->replaceAnyOf(wholeArray(comma), makeString(Encoding::UTF32, {surrogate})),
               Encoding::UTF8, {U'a', surrogate, U'b'});
}

TEST(StringReplaceTest, bytesOutsideMatchesAreKeptUnchanged) {
    // 0xFF starts no UTF-8 sequence: it is no character, but its byte stays.
    const unsigned char bytes[] = {'a', 'b', 0xFF, 'b', 0xFF};
    // Wraps exactly five bytes, 0xFF included, as UTF-8 without any check.
    const String string(P<IString>(new CUTF8String(bytes, 5), adoptRef));
    // Only a, b and b are counted as characters; the two 0xFF bytes are not.
    ASSERT_EQ(string->getLength(), 3);
    // "\xe9" is read as Latin-1 é and stored in UTF-8 as C3 A9.
    const P<IString> result = string->replaceAll("b", "\xe9");
    // 5 bytes, minus 2 for the two b's, plus 2×2 for the two é's, gives 7.
    ASSERT_EQ(result->getByteLength(), 7);
    const auto* data = static_cast<const unsigned char*>(result->getData());
    EXPECT_EQ(std::vector<unsigned char>(data, data + 7),
              (std::vector<unsigned char>{'a', 0xC3, 0xA9, 0xFF, 0xC3, 0xA9, 0xFF}));
    // The length is still 3, since the 0xFF bytes still count for nothing.
    EXPECT_EQ(result->getLength(), 3);
}

// wrapExactBytes gives a string whose bytes have no terminator after them, so any read past the
// end would leave the storage.
TEST(StringReplaceTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, U"a-b-", storage);
        // The result is expected to be terminated even though its source was not.
        const P<IString> result = string->replaceAll(u"-", u"+=");
        expectText(*result, encoding, U"a+=b+=");
        expectTerminated(*result);
        const char set[] = {'b', '-'};
        // Both b and - are in the set, so every character after "a" becomes ".".
        expectText(*string->replaceAnyOf(wholeArray(set), '.'), encoding, U"a...");
    }
}

} // namespace
} // namespace peru
