// Case-sensitive comparison, equality and suffix tests of strings, across
// encodings and text argument kinds, and the strings' compareTo.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CObject.h"
#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru {

// A class whose readable name sorts after every string class.
namespace zz_sorts_last {
// A non-string object for compareTo, placed in a namespace whose name is chosen, per the comment
// above, so that its readable class name sorts after the string classes.
class CLateObject : public CObject {};
} // namespace zz_sorts_last

namespace {

using test::allEncodings;
using test::allTextArgs;
using test::canHold;
using test::Encoding;
using test::makeString;
using test::positionIn;
using test::TextArg;

// A row for compare and equals. index and count choose the part of the string that is compared, a
// count of -1 means the whole remainder, and expected is the exact -1, 0 or 1 that compare
// returns.
struct CompareCase {
    std::u32string string;
    int index;
    std::u32string text;
    int count;
    int expected;
};

// The rows cover counts of 0, -2 and beyond the length; indexes of -1, past the end and below -1;
// and code points above 16 bits. U+10348 against U+FFFD gives 1 even though its first UTF-16 unit,
// 0xD800, is the smaller one.
const CompareCase compareCases[] = {
    {U"abc", 0, U"abd", -1, -1},
    {U"abc", 0, U"abd", 2, 0},
    {U"abc", 0, U"ab", -1, 1},
    {U"ab", 0, U"abc", -1, -1},
    {U"abc", 0, U"abcd", -1, -1},
    {U"abc", 0, U"abc", -1, 0},
    {U"", 0, U"", -1, 0},
    {U"", 0, U"a", -1, -1},
    {U"a", 0, U"", -1, 1},
    {U"xabc", 1, U"abc", -1, 0},
    {U"xabc", 1, U"ab", -1, 1},
    {U"abc", -1, U"", -1, 0}, // index -1 is the end: nothing left to compare
    {U"abc", -1, U"a", -1, -1},
    {U"abc", 3, U"", -1, 0},
    {U"B", 0, U"a", -1, -1}, // 66 < 97
    {U"abc", 0, U"xyz", 0, 0},
    {U"abc", 0, U"xyz", -2, 0}, // any negative count but -1 compares nothing
    {U"abc", 0, U"abc", 5, 0},
    {U"ab", 0, U"abc", 3, -1}, // within count, a side that ends first orders first
    {U"abc", 0, U"ab", 3, 1},
    {U"\u00e9", 0, U"e", -1, 1},
    {U"e", 0, U"\u00e9", -1, -1},
    {U"\u00ff", 0, U"\u0100", -1, -1},
    {U"\U00010348", 0, U"\ufffd", -1, 1}, // code points, not UTF-16 units, are compared
    {U"\ufffd", 0, U"\U00010348", -1, -1},
    {U"a\U00010348b", 2, U"b", -1, 0},
    {U"\u20ac\u00e9x", 1, U"\u00e9x", -1, 0},
    {U"abcdefghijklmnopqrstuvwxyz0123456789", 3, U"defghijklmnopqrstuvwxyz0123456789", -1, 0},
    {U"abcdefghijklmnopqrstuvwxyz0123456789", 0, U"abcdefghijklmnopqrstuvwxyz0123456788", -1, 1},
    {U"abc", 7, U"", -1, 0}, // an index outside the string reads as its end
    {U"abc", 7, U"a", -1, -1},
    {U"abc", -5, U"a", -1, -1},
};

TEST(StringCompareTest, compareAndEqualsInEveryEncodingAndTextKind) {
    for (const CompareCase& c : compareCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.string)) continue;
            const String string = makeString(encoding, c.string);
            for (const TextArg& arg : allTextArgs(c.text)) {
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string, " << arg.describe()
                             << ", index " << c.index << ", count " << c.count
                             << ", case text length " << c.string.size() << "/" << c.text.size());
                // equals must be true exactly where compare gives 0, so one expected value checks
                // both.
                const bool equal = c.expected == 0;
                EXPECT_EQ(arg.apply([&](const auto& text) {
                    return string->compare(text, c.index, c.count);
                }),
                          c.expected);
                EXPECT_EQ(arg.apply([&](const auto& text) {
                    return string->equals(text, c.index, c.count);
                }),
                          equal);
                // Only indexes from -1 up to the length can become a StringPos. Rows with -5 or 7
                // are therefore tested only through the index overloads.
                const bool validIndex = c.index >= -1 && c.index <= int(c.string.size());
                if (!validIndex) continue;
                const StringPos start =
                    c.index == -1 ? StringPos::END : positionIn(encoding, c.string, c.index);
                EXPECT_EQ(arg.apply([&](const auto& text) {
                    return string->compare(text, start, c.count);
                }),
                          c.expected);
                EXPECT_EQ(arg.apply([&](const auto& text) {
                    return string->equals(text, start, c.count);
                }),
                          equal);
            }
        }
    }
}

TEST(StringCompareTest, latin1TextBytesAreCodePointsUpTo255) {
    // This is a UTF-16 string. The 8-bit texts below are read as Latin-1, one byte to a code
    // point, so "\xe9" is é.
    const String string = makeString(Encoding::UTF16, U"caf\u00e9");
    EXPECT_EQ(string->compare("caf\xe9", 0, -1), 0);
    EXPECT_TRUE(string->equals("caf\xe9", 0, -1));
    EXPECT_TRUE(string->endsWith("\xe9"));
    EXPECT_EQ(string->compare("caf\xff", 0, -1), -1); // 0xE9 < 0xFF, not a signed char
}

TEST(StringCompareTest, nullStringsCompareAsEmptyText) {
    // The null string of each encoding must compare, test equality and test suffixes as an empty
    // text, whether it is the receiver or the argument.
    IString* const nullStrings[] = {getNullString(),      getNullWCharString(),
                                    getNullCPString(),    getNullLatin1String(),
                                    getNullUTF16String(), getNullUTF32String()};
    const String empty = makeString(Encoding::UTF8, U"");
    const String abc = makeString(Encoding::UTF16, U"abc");
    for (IString* nullString : nullStrings) {
        SCOPED_TRACE(nullString->getEncodingId());
        // Empty against "a" orders first, and empty against "" is equal.
        EXPECT_EQ(nullString->compare("a", 0, -1), -1);
        EXPECT_EQ(nullString->compare(u"", 0, -1), 0);
        EXPECT_TRUE(nullString->equals("", 0, -1));
        EXPECT_TRUE(nullString->equals(empty, 0, -1));
        EXPECT_FALSE(nullString->equals(u"a", 0, -1));
        EXPECT_TRUE(nullString->endsWith(""));
        EXPECT_FALSE(nullString->endsWith("a"));
        // An empty string and a null string are equal in either direction.
        EXPECT_TRUE(empty->equals(String(nullString), 0, -1));
        EXPECT_EQ(abc->compare(String(nullString), 0, -1), 1);
        EXPECT_TRUE(abc->endsWith(String(nullString)));
    }
    // A String built from null and a default String compare equal through the operator as well.
    EXPECT_TRUE(String(null) == String());
}

TEST(StringCompareTest, nullTextPointersAreEmptyTexts) {
    const String string = makeString(Encoding::UTF8, U"ab");
    // The typed null pointers select the Latin-1 and UTF-16 overloads; both must read as empty
    // texts.
    const char* const noLatin1 = nullptr;
    const char16_t* const noUTF16 = nullptr;
    EXPECT_EQ(string->compare(noLatin1, 0, -1), 1);
    // Index 2 is the end of "ab", so the empty remainder equals the empty text.
    EXPECT_EQ(string->compare(noUTF16, 2, -1), 0);
    EXPECT_TRUE(string->equals(noUTF16, -1, -1));
    EXPECT_TRUE(string->endsWith(noLatin1));
    EXPECT_TRUE(string->endsWith(noUTF16));
}

TEST(StringCompareTest, positionsOutsideTheStringReadAsItsEnd) {
    // None of these is a valid position in "abc". Each must read as the string's end, so only an
    // empty text matches from it.
    const StringPos outside[] = {StringPos(4, 4), StringPos(1, 99), StringPos(1, -2),
                                 StringPos(-7, 0), StringPos(99, 1)};
    for (Encoding encoding : allEncodings) {
        const String string = makeString(encoding, U"abc");
        for (const StringPos pos : outside) {
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " (" << pos.charIndex
                                            << ", " << pos.byteOffset << ")");
            EXPECT_EQ(string->compare(u"", pos, -1), 0);
            EXPECT_EQ(string->compare("a", pos, -1), -1);
            // A default String serves as an empty text here.
            EXPECT_TRUE(string->equals(String(), pos, -1));
            EXPECT_FALSE(string->equals(u"c", pos, -1));
        }
    }
}

struct EndsWithCase {
    std::u32string string;
    std::u32string suffix;
    bool expected;
};

// Matching is exact: ".jpg" is not a suffix of "photo.JPG", a suffix longer than the string never
// matches, and é never matches a plain e.
const EndsWithCase endsWithCases[] = {
    {U"photo.JPG", U".jpg", false},
    {U"photo.JPG", U".JPG", true},
    {U"a", U"abc", false},
    {U"abc", U"", true},
    {U"", U"", true},
    {U"", U"a", false},
    {U"abc", U"abc", true},
    {U"xabc", U"bc", true},
    {U"xabc", U"ab", false},
    {U"a\U00010348", U"\U00010348", true},
    {U"\U00010348", U"a\U00010348", false},
    {U"caf\u00e9", U"\u00e9", true},
    {U"cafe", U"\u00e9", false},
    {U"\u20acuro\u20ac", U"o\u20ac", true},
    {U"abcdefghijklmnopqrstuvwxyz0123456789", U"ghijklmnopqrstuvwxyz0123456789", true},
    {U"abcdefghijklmnopqrstuvwxyz0123456789", U"Ghijklmnopqrstuvwxyz0123456789", false},
};

TEST(StringCompareTest, endsWithInEveryEncodingAndTextKind) {
    for (const EndsWithCase& c : endsWithCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.string)) continue;
            const String string = makeString(encoding, c.string);
            for (const TextArg& arg : allTextArgs(c.suffix)) {
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string, " << arg.describe()
                             << ", suffix length " << c.suffix.size());
                EXPECT_EQ(arg.apply([&](const auto& suffix) { return string->endsWith(suffix); }),
                          c.expected);
            }
        }
    }
}

TEST(StringCompareTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        // storage owns the bytes that are wrapped without a terminator, so it must outlive string.
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, U"abc", storage);
        // The later checks show bounded reading only if there is no terminator to stop at, so the
        // test ends here if one is present.
        ASSERT_FALSE(string->isZeroTerminated());
        EXPECT_TRUE(string->equals(u"abc", 0, -1));
        // A count of 3 compares the whole three-character string.
        EXPECT_TRUE(string->equals("abc", 0, 3));
        EXPECT_EQ(string->compare(u"abcd", 0, -1), -1);
        EXPECT_EQ(string->compare("ab", 0, -1), 1);
        // From index 2 the remainder is "c". The count of 5 goes past it, but the comparison stops
        // at the string's end.
        EXPECT_EQ(string->compare(u"c", 2, 5), 0);
        EXPECT_TRUE(string->endsWith(u"bc"));
        EXPECT_FALSE(string->endsWith(u"xabc"));
    }
}

TEST(StringCompareTest, compareToBetweenStringsIsCompare) {
    // abc8 and abc16 hold the same text, "abé", in two encodings; abd32 ends in ê, one code point
    // higher; longer adds an x.
    const String abc8 = makeString(Encoding::UTF8, U"ab\u00e9");
    const String abc16 = makeString(Encoding::UTF16, U"ab\u00e9");
    const String abd32 = makeString(Encoding::UTF32, U"ab\u00ea");
    const String longer = makeString(Encoding::Latin1, U"ab\u00e9x");
    // Between strings, compareTo gives compare's -1, 0 or 1 whatever the encodings. "abé" is a
    // prefix of "abéx" and so orders first.
    EXPECT_EQ(abc8->compareTo(abc16.get()), 0);
    EXPECT_EQ(abc8->compareTo(abd32.get()), -1);
    EXPECT_EQ(abd32->compareTo(abc16.get()), 1);
    EXPECT_EQ(abc16->compareTo(longer.get()), -1);
    EXPECT_EQ(longer->compareTo(abc8.get()), 1);
    EXPECT_EQ(String(null)->compareTo(String().get()), 0);
}

TEST(StringCompareTest, compareToANonStringFollowsTheClassNamesAndIsNeverZero) {
    const String string = makeString(Encoding::UTF8, U"abc");
    // The trailing comments give the readable class names that the expected signs rely on.
    const P<IBase> early(new CObject(), adoptRef); // "class peru::CObject"
    const P<IBase> late(new zz_sorts_last::CLateObject(),
                        adoptRef); // "class peru::zz_sorts_last::..."
    // The class names decide the sign: the string orders after "class peru::CObject" and before
    // the zz_sorts_last class.
    EXPECT_EQ(string->compareTo(early.get()), 1);
    EXPECT_EQ(string->compareTo(late.get()), -1);
    // A null object also gives 1, so compareTo against a non-string never returns 0.
    EXPECT_EQ(string->compareTo(nullptr), 1);
}

} // namespace
} // namespace peru
