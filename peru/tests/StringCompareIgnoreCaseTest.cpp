// Case-insensitive comparison, equality and suffix tests of strings, and the
// locale collations, across encodings and text argument kinds. Ignoring case
// compares the fixed lower-case mapping of each character, whatever the
// locale; only collation follows the locale.

#include <clocale>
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

// A row for compareIgnoreCase and equalsIgnoreCase. The string is compared from character index
// onward against text, over at most count characters, and a count of -1 means the whole remainder.
// expected is the exact -1, 0 or 1 returned, and equality must hold exactly when it is 0.
struct CompareCase {
    std::u32string string;
    int index;
    std::u32string text;
    int count;
    int expected;
};

// Each row runs in every encoding that can hold its string, with every text argument kind and
// under every locale. A locale-sensitive row such as İ against i must therefore give the same
// answer in all of them. Rows with index 7 go beyond the string, and rows with count 0 or -2
// compare nothing.
const CompareCase compareIgnoreCaseCases[] = {
    {U"ABC", 0, U"abd", -1, -1},
    {U"B", 0, U"a", -1, 1}, // lower('B') = 'b' orders after 'a'
    {U"a", 0, U"B", -1, -1},
    {U"FILE", 0, U"file", -1, 0},
    {U"file", 0, U"FILE", -1, 0},
    {U"FiLe", 0, U"fIlEs", -1, -1},
    {U"FILES", 0, U"file", -1, 1},
    {U"ABCx", 0, U"abcy", 3, 0},
    {U"ABCx", 0, U"abcy", 4, -1},
    {U"ab", 0, U"xy", 0, 0},
    {U"ab", 0, U"xy", -2, 0},
    {U"xABC", 1, U"abc", -1, 0},
    {U"ABC", -1, U"", -1, 0},
    {U"ABC", -1, U"a", -1, -1},
    {U"ABC", 3, U"", -1, 0},
    {U"", 0, U"", -1, 0},
    {U"", 0, U"A", -1, -1},
    {U"[", 0, U"a", -1, -1}, // '[' (91) lies between 'Z' and 'a': compared as itself
    {U"[", 0, U"A", -1, -1}, // ... and 'A' becomes 'a'
    {U"_", 0, U"Z", -1, -1},
    {U"\u00c4RGER", 0, U"\u00e4rger", -1, 0},
    {U"\u00c4", 0, U"b", -1, 1}, // lower('Ä') = U+00E4
    {U"\u00c9T\u00c9", 0, U"\u00e9t\u00e9", -1, 0},
    {U"\u00de", 0, U"\u00fe", -1, 0},
    {U"\u00d7", 0, U"\u00f7", -1, -1}, // the multiplication sign has no lower case
    {U"\u00df", 0, U"ss", -1, 1},      // one character to one: no folding of ß to "ss"
    {U"\u1e9e", 0, U"\u00df", -1, 0},  // capital sharp s
    {U"\u03a3\u0391\u03a3", 0, U"\u03c3\u03b1\u03c3", -1, 0},
    {U"\u03a3", 0, U"\u03c2", -1, 1}, // Σ maps to σ (U+03C3), not to the final ς (U+03C2)
    {U"\u0130", 0, U"i", -1, 0},      // İ maps to plain i whatever the locale
    {U"I", 0, U"\u0131", -1, -1},     // I maps to i, not to the dotless ı
    {U"\u212a", 0, U"k", -1, 0},      // the Kelvin sign
    {U"\u041f\u0420\u0418\u0412\u0415\u0422", 0, U"\u043f\u0440\u0438\u0432\u0435\u0442", -1, 0},
    {U"\u0401\u0416", 0, U"\u0451\u0436", -1, 0},
    {U"\U00010400", 0, U"\U00010428", -1, 0}, // Deseret, beyond the 16-bit range
    {U"x\U00010401y", 1, U"\U00010429Y", -1, 0},
    {U"\U00010400", 0, U"\U00010429", -1, -1},
    {U"\U0001F600", 0, U"\U0001F600", -1, 0},
    {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, U"abcdefghijklmnopqrstuvwxyz0123456789", -1, 0},
    {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 3, U"defghijklmnopqrstuvwxyz0123456788", -1, 1},
    {U"ABC", 7, U"", -1, 0}, // an index outside the string reads as its end
    {U"ABC", 7, U"a", -1, -1},
};

// Runs one row through the index overloads and, where the index names a real position, also
// through the StringPos overloads. Both kinds must give the same answer.
void checkCompareCase(const CompareCase& c) {
    for (Encoding encoding : allEncodings) {
        if (!canHold(encoding, c.string)) continue;
        const String string = makeString(encoding, c.string);
        // allTextArgs gives the text in each argument form. apply hands that form to the generic
        // lambda, so each call binds to the overload for that text kind.
        for (const TextArg& arg : allTextArgs(c.text)) {
            SCOPED_TRACE(testing::Message()
                         << test::encodingName(encoding) << " string, " << arg.describe()
                         << ", index " << c.index << ", count " << c.count << ", lengths "
                         << c.string.size() << "/" << c.text.size());
            // equalsIgnoreCase must be true exactly where compareIgnoreCase gives 0, so one
            // expected value checks both.
            const bool equal = c.expected == 0;
            EXPECT_EQ(arg.apply([&](const auto& text) {
                return string->compareIgnoreCase(text, c.index, c.count);
            }),
                      c.expected);
            EXPECT_EQ(arg.apply([&](const auto& text) {
                return string->equalsIgnoreCase(text, c.index, c.count);
            }),
                      equal);
            // Indexes below -1 or past the string's length have no StringPos to build, so such
            // rows test only the index overloads. Index 7 on "ABC" stops here, for example.
            if (c.index < -1 || c.index > int(c.string.size())) continue;
            // Index -1 stands for the end and maps to StringPos::END. Any other index becomes the
            // position of that character in this encoding, whose byte offset differs from one
            // encoding to another.
            const StringPos start =
                c.index == -1 ? StringPos::END : positionIn(encoding, c.string, c.index);
            EXPECT_EQ(arg.apply([&](const auto& text) {
                return string->compareIgnoreCase(text, start, c.count);
            }),
                      c.expected);
            EXPECT_EQ(arg.apply([&](const auto& text) {
                return string->equalsIgnoreCase(text, start, c.count);
            }),
                      equal);
        }
    }
}

TEST(StringCompareIgnoreCaseTest, compareAndEqualsInEveryEncodingTextKindAndLocale) {
    // The whole table runs once per locale, so a result that followed the locale would fail in at
    // least one run.
    forEachLocale([] {
        for (const CompareCase& c : compareIgnoreCaseCases) checkCompareCase(c);
    });
}

TEST(StringCompareIgnoreCaseTest, caseSensitiveFormsStillSeeTheCase) {
    // B, Ä and the Deseret capital U+10400 differ from the text below only in case. The last one
    // needs a surrogate pair in UTF-16.
    const String string = makeString(Encoding::UTF16, U"B\u00c4\U00010400");
    // The case-sensitive form sees 'B' (66) before 'b' (98) and returns -1 at the first character.
    EXPECT_EQ(string->compare(u"b\u00e4\U00010428", 0, -1), -1);
    EXPECT_EQ(string->compareIgnoreCase(u"b\u00e4\U00010428", 0, -1), 0);
    // The 8-bit text "b\xe4" is read as Latin-1, so it holds b and ä. A count of 2 stops the
    // comparison before the string's third character.
    EXPECT_FALSE(string->equals("b\xe4", 0, 2));
    EXPECT_TRUE(string->equalsIgnoreCase("b\xe4", 0, 2));
}

TEST(StringCompareIgnoreCaseTest, latin1TextBytesAreCodePointsUpTo255) {
    const String string = makeString(Encoding::UTF8, U"CAF\u00c9");
    // "\xe9" is the single Latin-1 code point é, which matches the string's É once both sides are
    // lower-cased.
    EXPECT_EQ(string->compareIgnoreCase("caf\xe9", 0, -1), 0);
    EXPECT_TRUE(string->equalsIgnoreCase("caf\xe9", 0, -1));
    EXPECT_TRUE(string->endsWithIgnoreCase("\xe9"));
    EXPECT_EQ(string->compareIgnoreCase("caf\xff", 0, -1), -1); // 0xE9 < 0xFF, unsigned
}

TEST(StringCompareIgnoreCaseTest, equalsIgnoreCaseRejectsATooShortRemainderByLength) {
    const String string = makeString(Encoding::UTF8, U"ABC");
    // The first three calls fail on length alone: "abcd" is one character longer than "ABC", and
    // "bc" is one shorter.
    EXPECT_FALSE(string->equalsIgnoreCase("abcd", 0, -1));
    EXPECT_FALSE(string->equalsIgnoreCase(u"abcd", 0, -1));
    EXPECT_FALSE(string->equalsIgnoreCase("bc", 0, -1));
    // With a count of 2 only "ab" is compared, so the differing third character does not count.
    EXPECT_TRUE(string->equalsIgnoreCase("abd", 0, 2));
}

TEST(StringCompareIgnoreCaseTest, nullStringsAndNullTextsAreEmpty) {
    // The null string of every encoding must act as an empty string in all three operations, both
    // as the receiver and as the argument.
    IString* const nullStrings[] = {getNullString(),      getNullWCharString(),
                                    getNullCPString(),    getNullLatin1String(),
                                    getNullUTF16String(), getNullUTF32String()};
    const String abc = makeString(Encoding::UTF16, U"ABC");
    for (IString* nullString : nullStrings) {
        SCOPED_TRACE(nullString->getEncodingId());
        // An empty receiver orders before the one-character text "a".
        EXPECT_EQ(nullString->compareIgnoreCase("a", 0, -1), -1);
        EXPECT_TRUE(nullString->equalsIgnoreCase(u"", 0, -1));
        EXPECT_TRUE(nullString->endsWithIgnoreCase(""));
        EXPECT_FALSE(nullString->endsWithIgnoreCase(u"a"));
        // Passed as an argument, the null string is an empty text, so "ABC" orders after it and
        // also ends with it.
        EXPECT_EQ(abc->compareIgnoreCase(String(nullString), 0, -1), 1);
        EXPECT_TRUE(abc->endsWithIgnoreCase(String(nullString)));
    }
    // The typed null pointers select the Latin-1 and UTF-16 overloads, and each must be read as an
    // empty text.
    const char* const noLatin1 = nullptr;
    const char16_t* const noUTF16 = nullptr;
    EXPECT_EQ(abc->compareIgnoreCase(noLatin1, 0, -1), 1);
    // Index -1 leaves an empty remainder, which equals the empty null text.
    EXPECT_TRUE(abc->equalsIgnoreCase(noUTF16, -1, -1));
    EXPECT_TRUE(abc->endsWithIgnoreCase(noLatin1));
    EXPECT_TRUE(abc->endsWithIgnoreCase(noUTF16));
}

TEST(StringCompareIgnoreCaseTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        // storage owns the bytes wrapped without a terminator, so it must outlive string.
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, U"ABC", storage);
        EXPECT_TRUE(string->equalsIgnoreCase(u"abc", 0, -1));
        EXPECT_EQ(string->compareIgnoreCase(u"abcd", 0, -1), -1);
        // A count of 5 from index 2 covers only "C", so the comparison stops at the string's
        // length instead of reading past the data.
        EXPECT_EQ(string->compareIgnoreCase("c", 2, 5), 0);
        EXPECT_TRUE(string->endsWithIgnoreCase(u"bC"));
        // A suffix longer than the wrapped string fails without reading before its start.
        EXPECT_FALSE(string->endsWithIgnoreCase(u"xabc"));
    }
}

// A row for endsWithIgnoreCase: whether string ends with suffix once case is ignored on both
// sides.
struct EndsWithCase {
    std::u32string string;
    std::u32string suffix;
    bool expected;
};

// A suffix longer than the string, such as "abc" against "a", never matches, while an empty suffix
// always does, even on an empty string. Non-ASCII rows check that the case mapping is applied to
// the suffix as well.
const EndsWithCase endsWithIgnoreCaseCases[] = {
    {U"photo.JPG", U".jpg", true},
    {U"photo.jpg", U".JPG", true},
    {U"photo.JPG", U".png", false},
    {U"a", U"abc", false},
    {U"ABC", U"", true},
    {U"", U"", true},
    {U"", U"a", false},
    {U"ABC", U"abc", true},
    {U"XABC", U"xb", false},
    {U"M\u00dcLLER", U"\u00fcller", true},
    {U"\u0414\u041e\u041a.\u0422\u0425\u0422", U".\u0442\u0445\u0442", true},
    {U"a\U00010400", U"\U00010428", true},
    {U"\U00010400", U"a\U00010428", false},
    {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", U"ghijklmnopqrstuvwxyz0123456789", true},
    {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", U"hijklmnopqrstuvwxyz012345678", false},
};

TEST(StringCompareIgnoreCaseTest, endsWithIgnoreCaseInEveryEncodingTextKindAndLocale) {
    forEachLocale([] {
        for (const EndsWithCase& c : endsWithIgnoreCaseCases) {
            for (Encoding encoding : allEncodings) {
                if (!canHold(encoding, c.string)) continue;
                const String string = makeString(encoding, c.string);
                for (const TextArg& arg : allTextArgs(c.suffix)) {
                    SCOPED_TRACE(testing::Message()
                                 << test::encodingName(encoding) << " string, " << arg.describe()
                                 << ", lengths " << c.string.size() << "/" << c.suffix.size());
                    EXPECT_EQ(arg.apply([&](const auto& suffix) {
                        return string->endsWithIgnoreCase(suffix);
                    }),
                              c.expected);
                }
            }
        }
    });
}

// Reduces a comparison result to -1, 0 or 1, because collate may return any negative or positive
// value; sign(-42) is -1, for example.
int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// A row for collate and collateIgnoreCase, each checked only by its sign.
struct CollateCase {
    std::u32string string;
    std::u32string text;
    int collate;           // sign, under the "C" locale: code point order
    int collateIgnoreCase; // sign, under the "C" locale
};

const CollateCase collateCases[] = {
    {U"abc", U"abc", 0, 0},
    {U"abc", U"abd", -1, -1},
    {U"abc", U"ab", 1, 1},
    {U"", U"", 0, 0},
    {U"", U"a", -1, -1},
    {U"B", U"a", -1, 1},
    {U"ABC", U"abc", -1, 0},
    {U"\u00c4", U"\u00e4", -1, 0},
    {U"\u00e9", U"f", 1, 1},
    {U"\u03a3", U"\u03c3", -1, 0},
    {U"\U00010400", U"\U00010428", -1, 0},
    {U"a\U00010400", U"a\uffff", 1, 1},
};

TEST(StringCollateTest, collateUnderTheCLocaleIsCodePointOrderInEveryEncodingAndTextKind) {
    // The restorer sets the previous locale back when the test ends, so choosing "C" here does not
    // leak into later tests.
    const test::LocaleRestorer restorer;
    // The table's code point order holds only under the "C" locale, so the test stops if that
    // locale cannot be set.
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    for (const CollateCase& c : collateCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.string)) continue;
            const String string = makeString(encoding, c.string);
            for (const TextArg& arg : allTextArgs(c.text)) {
                // An 8-bit text is a code-page (UTF-8) text here, tested below.
                if (arg.describe() == "Latin-1 text") continue;
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string, " << arg.describe()
                             << ", lengths " << c.string.size() << "/" << c.text.size());
                // sign() reduces collate's result so it can be compared with the table's -1, 0 or
                // 1.
                EXPECT_EQ(sign(arg.apply([&](const auto& text) { return string->collate(text); })),
                          c.collate);
                EXPECT_EQ(sign(arg.apply([&](const auto& text) {
                    return string->collateIgnoreCase(text);
                })),
                          c.collateIgnoreCase);
            }
        }
    }
}

TEST(StringCollateTest, an8BitTextIsReadInTheCodePage) {
    const String string = makeString(Encoding::UTF16, U"\u00c9t\u00e9");
    // These are the UTF-8 bytes of the same text as the string. collate reads an 8-bit text in the
    // code page, so the two are equal.
    const char* const utf8 = "\xc3\x89t\xc3\xa9";
    EXPECT_EQ(string->collate(utf8), 0);
    // The text has the case of every letter swapped, so only the case-insensitive collation finds
    // it equal.
    EXPECT_EQ(string->collateIgnoreCase("\xc3\xa9T\xc3\x89"), 0);
    // compare reads the same bytes as Latin-1, which gives five characters against the string's
    // three, so the result cannot be 0.
    EXPECT_NE(string->compare(utf8, 0, -1), 0); // the other operations read Latin-1
}

TEST(StringCollateTest, nullTextsAndNullStringsCollateAsEmpty) {
    const String abc = makeString(Encoding::UTF8, U"abc");
    // Null texts of both the code-page and the UTF-16 kind collate as empty, so the non-empty
    // "abc" is greater.
    const char* const noCodePage = nullptr;
    const char16_t* const noUTF16 = nullptr;
    EXPECT_GT(abc->collate(noCodePage), 0);
    EXPECT_GT(abc->collateIgnoreCase(noUTF16), 0);
    // A String from null and a default String both collate as empty: equal to "" and to each
    // other, and less than "abc".
    EXPECT_EQ(String(null)->collate(u""), 0);
    EXPECT_LT(String(null)->collateIgnoreCase(abc), 0);
    EXPECT_EQ(String()->collate(String(null)), 0);
}

TEST(StringCollateTest, embeddedZeroCharactersDoNotEndTheText) {
    // The explicit length 3 keeps the embedded zero, which a string built from the literal alone
    // would stop at.
    const String string = makeString(Encoding::UTF32, std::u32string(U"a\0b", 3));
    // The zero is an ordinary character, so "a\0b" against "a\0c" is decided at b and c.
    EXPECT_LT(string->collate(makeString(Encoding::UTF8, std::u32string(U"a\0c", 3))), 0);
    // "a\0b" is longer than "a" and so orders after it; swapping the two sides flips the sign.
    EXPECT_GT(string->collate(makeString(Encoding::UTF16, U"a")), 0);
    EXPECT_LT(makeString(Encoding::UTF16, U"a")->collate(string), 0);
    EXPECT_EQ(string->collateIgnoreCase(makeString(Encoding::UTF8, std::u32string(U"A\0B", 3))),
              0);
}

TEST(StringCollateTest, ignoringCaseCollatesEqualLettersAsEqualInEveryLocale) {
    // In every locale, case-insensitive collation must give 0 for texts that differ only in case,
    // including a Deseret letter beyond the 16-bit range.
    forEachLocale([] {
        const String upper = makeString(Encoding::UTF8, U"\u00c4PFEL \U00010400 \u0416");
        EXPECT_EQ(upper->collateIgnoreCase(u"\u00e4pfel \U00010428 \u0436"), 0);
        EXPECT_EQ(upper->collate(upper), 0);
    });
}

// Where the system has a locale with a dictionary order, collation follows
// it: letters before case, unlike the code point order of the "C" locale.
TEST(StringCollateTest, collateFollowsTheLocaleWhereOneIsInstalled) {
    // LocaleRestorer puts the process locale back after the test, also when the test ends through
    // GTEST_SKIP.
    const test::LocaleRestorer restorer;
    const String lowerB = makeString(Encoding::UTF16, U"b");
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    // Under "C", 'b' (98) orders after 'C' (67).
    EXPECT_GT(lowerB->collate(u"C"), 0);
    // A failed setlocale leaves the locale at "C", where code point order would make the next
    // check fail, so the test skips when neither locale can be set.
    if (!std::setlocale(LC_ALL, "en_US.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a dictionary order is installed";
    EXPECT_LT(lowerB->collate(u"C"), 0);
    // Under that same locale compare still gives 1, because 'b' comes after 'C' by code point.
    EXPECT_EQ(lowerB->compare(u"C", 0, -1), 1); // comparing never follows the locale
}

} // namespace
} // namespace peru
