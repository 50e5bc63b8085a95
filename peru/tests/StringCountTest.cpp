// Counting occurrences in strings: count and countIgnoreCase with a character
// or a text, countAny and countAnyIgnoreCase with a list of texts or a set of
// characters, across encodings and argument kinds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/String.h"
#include "textArgumentTestSupport.h"
#include "textListTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::allTextArgs;
using test::canHold;
using test::CharSets;
using test::Encoding;
using test::makeString;
using test::TextArg;
using test::TextLists;

// 26 letters, 10 digits and only A to J in upper case make 46 characters; three copies make 138,
// so each character occurs three times, and B ignoring case matches b and B, 6 times in all.
const std::u32string alphabet = U"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
const std::u32string threeAlphabets = alphabet + alphabet + alphabet;

// Runs check(string) for every encoding that holds text.
template <class Check>
void forEveryEncoding(const std::u32string& text, Check&& check) {
    for (Encoding encoding : allEncodings) {
        // An encoding that canHold rejects is skipped rather than counted as a failure.
        if (!canHold(encoding, text)) continue;
        SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string");
        check(makeString(encoding, text));
    }
}

struct TextCase {
    std::u32string string;
    std::u32string pattern;
    int expected;
    bool ignoreCase;
};

// Matches are counted left to right without overlap: "aaaaa" with "aa" matches at 0 and 2 and the
// last a is left over. Ignoring case, σ matches Σ and σ but not final ς. "GHIJa" starts at index
// 42 of each copy but is followed by a only in the first two, so it counts 2.
const TextCase textCases[] = {
    {U"aaaa", U"aa", 2, false}, // occurrences do not overlap
    {U"aaaaa", U"aa", 2, false},
    {U"aaaa", U"a", 4, false},
    {U"aaaa", U"b", 0, false},
    {U"ab", U"abc", 0, false},
    {U"", U"a", 0, false},
    {U"abc", U"", 0, false}, // a text without characters counts nothing
    {U"", U"", 0, true},
    {U"aAa", U"A", 1, false},
    {U"aAa", U"A", 3, true},
    {U"AbaBab", U"aB", 3, true},
    {U"\u00e9\u20ac\u00e9\u20ac\u00c9", U"\u00e9\u20ac", 2, false},
    {U"\u00e9\u20ac\u00e9\u20ac\u00c9\u20ac", U"\u00c9\u20ac", 3, true},
    {U"\U00010348x\U00010348\U00010348", U"\U00010348", 3, false},
    {U"\u03a3\u03c3\u03c2", U"\u03c3", 2, true},
    {threeAlphabets, U"pqrstuvwxyz0123456789AB", 3, false}, // matches cross decoding blocks
    {threeAlphabets, U"PQRSTUVWXYZ0123456789ab", 3, true},
    {threeAlphabets, U"GHIJa", 2, false},
};

TEST(StringCountTest, countTextInEveryEncodingAndTextKind) {
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(testing::Message() << "pattern length " << c.pattern.size()
                                        << ", string length " << c.string.size()
                                        << ", ignoreCase " << c.ignoreCase);
        forEveryEncoding(c.string, [&](const String& string) {
            for (const TextArg& arg : allTextArgs(c.pattern)) {
                SCOPED_TRACE(arg.describe());
                // The generic lambda receives the pattern in each argument form, so each form
                // reaches its own count or countIgnoreCase overload.
                EXPECT_EQ(arg.apply([&](const auto& pattern) {
                    return c.ignoreCase ? string->countIgnoreCase(pattern)
                                        : string->count(pattern);
                }),
                          c.expected);
            }
        });
    }
}

struct CharCase {
    std::u32string string;
    char32_t c;
    int expected;
    bool ignoreCase;
};

// Counting 0xD800 in a string of U+10348 gives 0 even in UTF-16, whose first unit for U+10348 is
// 0xD800, so half a surrogate pair never matches; Σ ignoring case counts Σ and σ, not ς.
const CharCase charCases[] = {
    {U"aaaa", U'a', 4, false},
    {U"aAa", U'A', 1, false},
    {U"aAa", U'A', 3, true},
    {U"aAa", U'a', 3, true},
    {U"", U'a', 0, false},
    {U"\u00e9\u00c9x\u00e9", 0xE9, 2, false},
    {U"\u00e9\u00c9x\u00e9", 0xC9, 3, true},
    // A character above U+FFFF counts once, not once per UTF-16 unit.
    {U"\U00010348x\U00010348", 0x10348, 2, false},
    {U"\U00010348x\U00010348", 0xD800, 0, false},
    {U"\u03a3\u03c3\u03c2", 0x3A3, 2, true},
    {threeAlphabets, U'q', 3, false},
    {threeAlphabets, U'B', 6, true},
};

TEST(StringCountTest, countCharacterInEveryEncoding) {
    for (const CharCase& c : charCases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c) << std::dec
                                        << ", ignoreCase " << c.ignoreCase);
        forEveryEncoding(c.string, [&](const String& string) {
            EXPECT_EQ(c.ignoreCase ? string->countIgnoreCase(int(c.c)) : string->count(int(c.c)),
                      c.expected);
        });
    }
}

struct ListCase {
    std::u32string string;
    std::vector<std::u32string> list;
    int expected;
    bool ignoreCase;
};

// "aba" with {"ba", "ab"}: ab at 0 takes the b, so ba cannot match at 1, leaving 1. In
// threeAlphabets XYZ never occurs, since only A to J are upper case, while the digit run and ij
// occur once per copy, 3 + 3 = 6.
const ListCase listCases[] = {
    {U"aab", {U"ab", U"a"}, 2, false}, // 'a' at 0, then 'ab' at 1
    {U"abab", {U"ab", U"ba"}, 2, false},
    {U"aba", {U"ba", U"ab"}, 1, false},
    {U"abc", {}, 0, false},
    {U"abc", {U"x", U"yz"}, 0, false},
    {U"aa", {U"", U"a"}, 2, false}, // a text without characters counts nothing
    {U"aa", {U""}, 0, false},
    {U"aAbB", {U"A", U"b"}, 2, false},
    {U"aAbB", {U"A", U"b"}, 4, true},
    {U"\u00e9\U00010348\u00e9", {U"\U00010348", U"\u00c9"}, 3, true},
    {threeAlphabets, {U"XYZ", U"0123456789ABCDEFG", U"ij"}, 6, false},
};

TEST(StringCountTest, countAnyTextInEveryEncodingAndListKind) {
    for (const ListCase& c : listCases) {
        SCOPED_TRACE(testing::Message() << c.list.size() << " texts, string length "
                                        << c.string.size() << ", ignoreCase " << c.ignoreCase);
        // Built once per case and reused for every encoding.
        const TextLists lists(c.list);
        forEveryEncoding(c.string, [&](const String& string) {
            lists.forEachForm([&](const auto& list, const char* form) {
                SCOPED_TRACE(form);
                EXPECT_EQ(c.ignoreCase ? string->countAnyIgnoreCase(list) : string->countAny(list),
                          c.expected);
            });
        });
    }
}

struct SetCase {
    std::u32string string;
    std::u32string set;
    int expected;
    bool ignoreCase;
};

// A character of the string counts once however often it is in the set, so "bb" gives 2. In
// threeAlphabets q, 0 and A each occur three times for 9; ignoring case adds a three times, while
// Q is absent, giving 12.
const SetCase setCases[] = {
    {U"abcab", U"ab", 4, false},
    {U"abcab", U"", 0, false},
    {U"abcab", U"bb", 2, false},
    {U"aAbB", U"A", 1, false},
    {U"aAbB", U"A", 2, true},
    {U"xYz", U"Xy", 2, true},
    {U"\u00e9\U00010348\u00c9\U00010348", U"\U00010348\u00e9", 3, false},
    {U"\u00e9\U00010348\u00c9\U00010348", U"\u00e9", 2, true},
    {threeAlphabets, U"q0A", 9, false},
    {threeAlphabets, U"q0A", 12, true},
};

TEST(StringCountTest, countAnyCharacterOfASetInEveryEncodingAndSetKind) {
    for (const SetCase& c : setCases) {
        SCOPED_TRACE(testing::Message() << c.set.size() << " set characters, ignoreCase "
                                        << c.ignoreCase);
        const CharSets sets(c.set);
        forEveryEncoding(c.string, [&](const String& string) {
            sets.forEachForm([&](const auto& set, const char* form) {
                SCOPED_TRACE(form);
                EXPECT_EQ(c.ignoreCase ? string->countAnyIgnoreCase(set) : string->countAny(set),
                          c.expected);
            });
        });
    }
}

TEST(StringCountTest, largeSets) {
    std::u32string set;
    for (char32_t c = U'A'; c <= U'Z'; ++c) set += c;
    set += U"0123456789!#$%";
    const String string = makeString(Encoding::UTF16, U"aBh~Z9\u00e9");
    CharSets(set).forEachForm([&](const auto& chars, const char* form) {
        SCOPED_TRACE(form);
        EXPECT_EQ(string->countAny(chars), 3);           // B, Z and 9
        EXPECT_EQ(string->countAnyIgnoreCase(chars), 5); // and a and h
    });
}

TEST(StringCountTest, countMinusOneIsComputedAndStoredBack) {
    const String string = makeString(Encoding::UTF8, U"abcab");
    // Count -1 makes countAny find the length itself, here 2 from the NUL of "ab", and write it
    // back into the reference.
    TArrayRef<char> set("ab", -1);
    EXPECT_EQ(string->countAny(set), 4);
    EXPECT_EQ(set.getCount(), 2);
    const char16_t* texts[] = {u"ab", nullptr, u"c"};
    // With -1 the list ends at the first nullptr, so only "ab" is searched and "c" is never
    // counted; "abcab" holds ab twice.
    TArrayRef<const char16_t*> list(texts, -1);
    EXPECT_EQ(string->countAny(list), 2);
    EXPECT_EQ(list.getCount(), 1);
}

// A null string, a null String argument, a null char pointer and a null array all count as empty
// and give 0.
TEST(StringCountTest, nullStringsAndNullTextsAreEmpty) {
    const String nullString(null);
    EXPECT_EQ(nullString->count(u"a"), 0);
    EXPECT_EQ(nullString->count('a'), 0);
    EXPECT_EQ(nullString->countIgnoreCase(""), 0);
    const String string = makeString(Encoding::UTF8, U"ab");
    EXPECT_EQ(string->count(String(null)), 0);
    const char* const noText = nullptr;
    EXPECT_EQ(string->countIgnoreCase(noText), 0);
    EXPECT_EQ(string->countAny(TArrayRef<uint32_t>(nullptr)), 0);
}

TEST(StringCountTest, bytesWithoutTerminatorAreNeverReadPast) {
    const std::u32string text = U"ab\u00e9ab";
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        // wrapExactBytes fills storage with the encoded text and no terminator, so every count
        // must stop at the last stored character.
        const String string = test::wrapExactBytes(encoding, text, storage);
        EXPECT_EQ(string->count(u"ab"), 2);
        // "Abx" does not occur even ignoring case.
        EXPECT_EQ(string->countIgnoreCase("Abx"), 0);
        EXPECT_EQ(string->count('b'), 2);
        const char set[] = {'b', 'x'};
        // Only b from the set is in the string, twice; x never occurs.
        EXPECT_EQ(string->countAnyIgnoreCase(test::wholeArray(set)), 2);
        const char* list[] = {"bq", "AB"};
        // Ignoring case, "AB" matches both ab runs and "bq" never matches.
        EXPECT_EQ(string->countAnyIgnoreCase(test::wholeArray(list)), 2);
    }
}

} // namespace
} // namespace peru
