// Forward search ignoring case: indexOfAnyIgnoreCase over lists of texts and
// sets of characters, across encodings, argument kinds and locales.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localeTestSupport.h"
#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::forEachLocale;
using test::makeString;
using test::positionIn;
using test::wholeArray;

// Returns true for an empty list, so the empty-list row runs in every encoding.
bool allHeldBy(Encoding encoding, const std::vector<std::u32string>& texts) {
    for (const std::u32string& text : texts) {
        if (!canHold(encoding, text)) return false;
    }
    return true;
}

// start is a character index, with -1 meaning StringPos::END. which is the index of the matching
// list entry, or -1 when nothing is found.
struct AnyTextCase {
    std::u32string string;
    std::vector<std::u32string> list;
    int start;
    int expected; // character index of the match, -1 for none
    int which;
};

// For example, searching the alphabet from index 3 for "XYZ" or "QRS" finds "qrs" at 16 before
// "xyz" at 23, so which is 1.
const AnyTextCase anyTextCases[] = {
    {U"ABCD", {U"cd", U"b"}, 0, 1, 1},
    {U"ABC", {U"bc", U"b"}, 0, 1, 0}, // same place: the earlier text wins
    {U"abc", {}, 0, -1, -1},
    {U"xAbCx", {U"aBc"}, 0, 1, 0},
    {U"FILE.TXT", {U".jpg", U".txt"}, 0, 4, 1},
    {U"abAB", {U"ab"}, 1, 2, 0},
    {U"abc", {U"abcd", U"C"}, 0, 2, 1},
    {U"abc", {U"", U"a"}, 1, 1, 0}, // an empty text matches at the start
    {U"abc", {U"", U"a"}, -1, -1, -1},
    {U"abc", {U"B"}, -1, -1, -1},
    {U"Stra\u00dfe", {U"SS"}, 0, -1, -1}, // no folding of ß to "ss"
    {U"Stra\u00dfe", {U"\u1e9eE"}, 0, 4, 0},
    {U"\u00c4PFEL", {U"\u00e4pf"}, 0, 0, 0},
    {U"\u03a3\u039f\u03a6\u0399\u0391", {U"\u03c6\u03b9\u03b1"}, 0, 2, 0},
    {U"\u0414\u041e\u041c", {U"\u043e\u043c"}, 0, 1, 0},
    {U"\u0130x", {U"I"}, 0, 0, 0}, // İ and I both map to i
    {U"\u0131x", {U"I"}, 0, -1, -1},
    {U"a\U00010400b", {U"\U00010428B"}, 0, 1, 0},
    {U"abcdefghijklmnopqrstuvwxyz", {U"XYZ", U"QRS"}, 3, 16, 1},
};

// Each row runs for every string encoding and for lists given as Strings in each encoding, as
// UTF-16 texts and as Latin-1 texts, in every locale.
TEST(StringSearchIgnoreCaseTest, indexOfAnyTextInEveryEncodingListKindAndLocale) {
    forEachLocale([] {
        for (const AnyTextCase& c : anyTextCases) {
            // The backing strings are filled first. Pointers into them are taken only afterwards,
            // once the vectors stop growing, so later reallocation cannot move the buffers those
            // pointers refer to.
            std::vector<std::string> latin1Texts;
            std::vector<std::u16string> utf16Texts;
            for (const std::u32string& text : c.list) {
                latin1Texts.push_back(test::latin1Bytes(text));
                utf16Texts.push_back(test::utf16Units(text));
            }
            std::vector<const char*> latin1List;
            std::vector<const char16_t*> utf16List;
            for (size_t i = 0; i < c.list.size(); ++i) {
                latin1List.push_back(latin1Texts[i].c_str());
                utf16List.push_back(utf16Texts[i].c_str());
            }
            const int count = int(c.list.size());
            for (Encoding encoding : allEncodings) {
                if (!canHold(encoding, c.string)) continue;
                const String string = makeString(encoding, c.string);
                // Character indexes become encoding-specific positions through positionIn, because
                // byte offsets differ by encoding.
                const StringPos expected = c.expected < 0
                                               ? StringPos::NOT_FOUND
                                               : positionIn(encoding, c.string, c.expected);
                const StringPos start =
                    c.start < 0 ? StringPos::END : positionIn(encoding, c.string, c.start);
                for (Encoding listEncoding : allEncodings) {
                    if (!allHeldBy(listEncoding, c.list)) continue;
                    SCOPED_TRACE(testing::Message()
                                 << test::encodingName(encoding) << " string, "
                                 << test::encodingName(listEncoding) << " list, start " << c.start
                                 << ", case string length " << c.string.size());
                    std::vector<String> strings;
                    for (const std::u32string& text : c.list)
                        strings.push_back(makeString(listEncoding, text));
                    // which is preset to -5, so a call that never writes it fails the check,
                    // including when nothing is found and -1 is expected.
                    int which = -5;
                    // The int-start overload is checked with which; the StringPos-start overload
                    // is checked with a null which.
                    EXPECT_EQ(string->indexOfAnyIgnoreCase(
                                  TArrayRef<String>(strings.data(), count), c.start, &which),
                              expected);
                    EXPECT_EQ(which, c.which);
                    EXPECT_EQ(string->indexOfAnyIgnoreCase(
                                  TArrayRef<String>(strings.data(), count), start, nullptr),
                              expected);
                }
                int which = -5;
                // Each raw form is tried only when every list entry fits that form.
                if (allHeldBy(Encoding::UTF16, c.list)) {
                    EXPECT_EQ(string->indexOfAnyIgnoreCase(
                                  TArrayRef<const char16_t*>(utf16List.data(), count), start,
                                  &which),
                              expected);
                    EXPECT_EQ(which, c.which);
                }
                if (allHeldBy(Encoding::Latin1, c.list)) {
                    which = -5;
                    EXPECT_EQ(string->indexOfAnyIgnoreCase(
                                  TArrayRef<const char*>(latin1List.data(), count), c.start,
                                  &which),
                              expected);
                    EXPECT_EQ(which, c.which);
                }
            }
        }
    });
}

// Here which is the index of the matching character within the set.
struct AnyCharCase {
    std::u32string string;
    std::u32string set;
    int start;
    int expected;
    int which;
};

// For example, "ZYX" over the alphabet matches first at 'x', index 23, which is set entry 2.
const AnyCharCase anyCharCases[] = {
    {U"abc", U"B", 0, 1, 0},
    {U"abc", U"xCc", 0, 2, 1}, // the first of equal set characters
    {U"ABC", U"cb", 0, 1, 1},
    {U"aBc", U"b", 2, -1, -1},
    {U"aBc", U"b", -1, -1, -1},
    {U"ab", U"", 0, -1, -1},
    {U"\u00c4BC", U"\u00e4", 0, 0, 0},
    {U"stra\u00dfe", U"\u1e9e", 0, 4, 0},
    {U"\u0391\u0392\u0393", U"\u03b3", 0, 2, 0},
    {U"\u0436\u0416", U"\u0416", 1, 1, 0},
    {U"x\U00010400", U"\U00010428", 0, 1, 0},
    {U"abcdefghijklmnopqrstuvwxyz", U"ZYX", 0, 23, 2},
};

TEST(StringSearchIgnoreCaseTest, indexOfAnyCharacterOfASetInEveryEncodingSetKindAndLocale) {
    forEachLocale([] {
        for (const AnyCharCase& c : anyCharCases) {
            // The same set is built in three forms: UTF-16 units, Latin-1 bytes and code points.
            const std::u16string utf16Set = test::utf16Units(c.set);
            const std::string latin1Set = test::latin1Bytes(c.set);
            const std::vector<uint32_t> codeSet(c.set.begin(), c.set.end());
            for (Encoding encoding : allEncodings) {
                if (!canHold(encoding, c.string)) continue;
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string, start " << c.start
                             << ", case string length " << c.string.size());
                const String string = makeString(encoding, c.string);
                const StringPos expected = c.expected < 0
                                               ? StringPos::NOT_FOUND
                                               : positionIn(encoding, c.string, c.expected);
                const StringPos start =
                    c.start < 0 ? StringPos::END : positionIn(encoding, c.string, c.start);
                int which = -5;
                // Code-point sets are passed an int start; UTF-16 sets are passed a StringPos
                // start.
                EXPECT_EQ(string->indexOfAnyIgnoreCase(
                              TArrayRef<uint32_t>(codeSet.data(), int(codeSet.size())), c.start,
                              &which),
                          expected);
                EXPECT_EQ(which, c.which);
                which = -5;
                EXPECT_EQ(string->indexOfAnyIgnoreCase(
                              TArrayRef<char16_t>(utf16Set.data(), int(utf16Set.size())), start,
                              &which),
                          expected);
                EXPECT_EQ(which, c.which);
                // Rows whose set does not fit Latin-1 skip only the char form, because it is the
                // last check in the loop.
                if (!canHold(Encoding::Latin1, c.set)) continue;
                which = -5;
                EXPECT_EQ(string->indexOfAnyIgnoreCase(
                              TArrayRef<char>(latin1Set.data(), int(latin1Set.size())), c.start,
                              &which),
                          expected);
                EXPECT_EQ(which, c.which);
            }
        }
    });
}

// The case-sensitive indexOfAny finds nothing where only the case differs, while
// indexOfAnyIgnoreCase finds the match.
TEST(StringSearchIgnoreCaseTest, theCaseSensitiveFormFindsNothingWhereOnlyTheCaseDiffers) {
    const String string = makeString(Encoding::UTF8, U"abc\u00e4");
    const char upperB[] = {'B'};
    const char* list[] = {"\xc4"};
    int which = -5;
    EXPECT_EQ(string->indexOfAny(wholeArray(upperB), 0, &which), StringPos::NOT_FOUND);
    // In this UTF-8 string, 'b' sits at character 1 and byte 1.
    EXPECT_EQ(string->indexOfAnyIgnoreCase(wholeArray(upperB), 0, &which), StringPos(1, 1));
    EXPECT_EQ(string->indexOfAny(wholeArray(list), 0, &which), StringPos::NOT_FOUND);
    // "\xc4" is Latin-1 Ä. It matches ä at character 3, which is also byte 3, since a, b and c
    // take one byte each.
    EXPECT_EQ(string->indexOfAnyIgnoreCase(wholeArray(list), 0, &which), StringPos(3, 3));
    EXPECT_EQ(which, 0);
}

TEST(StringSearchIgnoreCaseTest, listCountMinusOneEndsAtTheFirstNullAndIsStoredBack) {
    const String string = makeString(Encoding::UTF16, U"xyzB");
    const char* latin1[] = {"q", "b", nullptr, "X"};
    TArrayRef<const char*> latin1Ref(latin1, -1);
    int which = -5;
    // "b" matches 'B' at character 3. The second number, 6, is twice the first, matching two bytes
    // per UTF-16 unit.
    EXPECT_EQ(string->indexOfAnyIgnoreCase(latin1Ref, 0, &which), StringPos(3, 6));
    EXPECT_EQ(which, 1);
    // The count of -1 is replaced by the length up to the first null: 2.
    EXPECT_EQ(latin1Ref.getCount(), 2);
    // -1 counts the UTF-16 text up to its terminator, giving a set of Q and Z. 'z' matches at
    // character 2.
    TArrayRef<char16_t> set(u"QZ", -1);
    EXPECT_EQ(string->indexOfAnyIgnoreCase(set, 0, &which), StringPos(2, 4));
    EXPECT_EQ(which, 1);
    EXPECT_EQ(set.getCount(), 2);
}

TEST(StringSearchIgnoreCaseTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, U"abcAB", storage);
        const char set[] = {'X', 'Y'};
        EXPECT_EQ(string->indexOfAnyIgnoreCase(wholeArray(set), 0, nullptr), StringPos::NOT_FOUND);
        // "BQ" does not occur. "ABCABC" is longer than the 5-character string. "Bc" matches at
        // character 1.
        const char16_t* list[] = {u"BQ", u"ABCABC", u"Bc"};
        EXPECT_EQ(string->indexOfAnyIgnoreCase(wholeArray(list), 0, nullptr),
                  positionIn(encoding, U"abcAB", 1));
    }
}

} // namespace
} // namespace peru
