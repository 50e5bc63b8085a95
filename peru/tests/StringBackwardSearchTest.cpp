// Case-insensitive forward search and backward search in strings:
// indexOfIgnoreCase, lastIndexOf, lastIndexOfIgnoreCase, lastIndexOfAny and
// lastIndexOfAnyIgnoreCase, across encodings and argument kinds.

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
using test::positionIn;
using test::TextArg;
using test::TextLists;
using test::wholeArray;

// alphabet has 46 characters, so twoAlphabets holds each character at index i and again at i + 46.
// For example, 'o' sits at 14 and 60.
const std::u32string alphabet = U"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
const std::u32string twoAlphabets = alphabet + alphabet;
// Characters of two, three and four bytes in UTF-8 (and a surrogate pair in
// UTF-16), so that byte offsets and character indices differ.
const std::u32string mixed = U"a\u00e9\u20ac\U00010348b\u00e9\u20ac\U00010348b";

// -1 stands for "not found" in the case tables and becomes StringPos::NOT_FOUND. Any other index
// becomes that character's position in the given encoding.
StringPos expectedPosition(Encoding encoding, const std::u32string& string, int index) {
    return index == -1 ? StringPos::NOT_FOUND : positionIn(encoding, string, index);
}

// Runs check(string, start as index, start as position or END, expected) for
// every encoding that holds text; starts outside the string get no position.
template <class Check>
void forEveryEncoding(const std::u32string& text, int start, int found, Check&& check) {
    for (Encoding encoding : allEncodings) {
        // A case runs only in the encodings that can represent its text; the others are skipped
        // for that case.
        if (!canHold(encoding, text)) continue;
        SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string");
        const String string = makeString(encoding, text);
        const StringPos position =
            start == -1 ? StringPos::END : positionIn(encoding, text, start);
        check(string, start, position, expectedPosition(encoding, text, found));
    }
}

struct TextCase {
    std::u32string string;
    std::u32string pattern;
    // For a backward search, a match counts when it begins at or before start.
    int start; // character index; -1 is the end
    int found; // character index; -1 is not found
    bool ignoreCase;
};

// In "abcabc" "bc" occurs at 1 and 4. From start 3 only the match at 1 begins early enough. From
// start 5 the match at 4 counts, even though it ends past the start.
const TextCase lastTextCases[] = {
    {U"abcabc", U"bc", -1, 4, false},
    {U"abcabc", U"bc", 3, 1, false},
    {U"abcabc", U"bc", 4, 4, false}, // a match that starts at the start counts
    {U"abcabc", U"bc", 5, 4, false}, // ... and so does one that runs past it
    {U"abcabc", U"bc", 0, -1, false},
    {U"aaaa", U"aa", -1, 2, false}, // overlapping occurrences count
    {U"aaaa", U"aa", 1, 1, false},
    {U"abc", U"", -1, 3, false}, // an empty text: the end position, not NOT_FOUND
    {U"abc", U"", 1, 1, false},
    {U"abc", U"", 0, 0, false},
    {U"", U"", -1, 0, false},
    {U"", U"a", -1, -1, false},
    {U"abc", U"abcd", -1, -1, false},
    {U"abc", U"abc", 0, 0, false},
    {mixed, U"\U00010348b", -1, 7, false},
    {mixed, U"\U00010348b", 6, 3, false},
    {mixed, U"\u00e9\u20ac", -1, 5, false},
    {mixed, U"\u20ac\U00010348", 1, -1, false},
    {twoAlphabets, U"opqrstu", -1, 60, false}, // matches that cross decoding blocks
    {twoAlphabets, U"opqrstu", 59, 14, false},
    {twoAlphabets, U"GHIJabc", -1, 42, false},
    {twoAlphabets, U"GHIJabd", -1, -1, false},
    {U"xAbCabc", U"ABC", -1, 4, true},
    {U"xAbCabc", U"ABC", 3, 1, true},
    {U"xAbCabc", U"ABC", -1, -1, false},
    {U"ABCabc", U"abc", 2, -1, false},
    {U"x\u00e9T\u00c9t", U"\u00c9T", -1, 3, true},
    {U"\u03a3\u03c3\u03c2", U"\u03c3", -1, 1, true},
    {U"\u03a3\u03c3\u03c2", U"\u03c3", 0, 0, true},
    {twoAlphabets, U"NOPQRSTUVWXYZ", -1, 59, true},
    {U"abc", U"", -1, 3, true},
};

TEST(StringBackwardSearchTest, lastIndexOfTextInEveryEncodingAndTextKind) {
    for (const TextCase& c : lastTextCases) {
        SCOPED_TRACE(testing::Message() << "case of pattern length " << c.pattern.size()
                                        << ", start " << c.start << ", ignoreCase "
                                        << c.ignoreCase);
        forEveryEncoding(c.string, c.start, c.found, [&](const String& string, int index,
                                                         StringPos start, StringPos expected) {
            // Each case is repeated for every argument kind that allTextArgs makes of the pattern,
            // in both the index and the StringPos form of start.
            for (const TextArg& arg : allTextArgs(c.pattern)) {
                SCOPED_TRACE(arg.describe());
                arg.apply([&](const auto& pattern) {
                    if (c.ignoreCase) {
                        EXPECT_EQ(string->lastIndexOfIgnoreCase(pattern, index), expected);
                        EXPECT_EQ(string->lastIndexOfIgnoreCase(pattern, start), expected);
                    } else {
                        EXPECT_EQ(string->lastIndexOf(pattern, index), expected);
                        EXPECT_EQ(string->lastIndexOf(pattern, start), expected);
                    }
                    return 0;
                });
            }
        });
    }
}

// These cases search forward, so matches that begin before start are passed over. In "abAB" the
// match at 0 is skipped from start 1, and the next one is found at 2.
const TextCase indexOfIgnoreCaseCases[] = {
    {U"xAbC", U"ABC", 0, 1, true},
    {U"xAbC", U"abc", 2, -1, true},
    {U"xAbC", U"", 2, 2, true},
    {U"xAbC", U"", -1, -1, true}, // an empty text from END is END, which reads as not found
    {U"abAB", U"Ab", 1, 2, true},
    {U"abc", U"ABCD", 0, -1, true},
    {U"\u00e9\u20ac\u00c9x", U"\u00e9X", 1, 2, true},
    {U"\u03a3\u03c3", U"\u03c3\u03a3", 0, 0, true},
    {U"x\U00010348Ab", U"\U00010348aB", 0, 1, true},
    {twoAlphabets, U"MNOPQRSTUVWXYZ", 3, 12, true}, // the match crosses a decoding block
};

TEST(StringBackwardSearchTest, indexOfIgnoreCaseWithTextInEveryEncodingAndTextKind) {
    for (const TextCase& c : indexOfIgnoreCaseCases) {
        SCOPED_TRACE(testing::Message() << "case of pattern length " << c.pattern.size()
                                        << ", start " << c.start);
        forEveryEncoding(c.string, c.start, c.found, [&](const String& string, int index,
                                                         StringPos start, StringPos expected) {
            for (const TextArg& arg : allTextArgs(c.pattern)) {
                SCOPED_TRACE(arg.describe());
                EXPECT_EQ(arg.apply([&](const auto& p) {
                    return string->indexOfIgnoreCase(p, index);
                }),
                          expected);
                EXPECT_EQ(arg.apply([&](const auto& p) {
                    return string->indexOfIgnoreCase(p, start);
                }),
                          expected);
            }
        });
    }
}

struct CharCase {
    std::u32string string;
    char32_t c;
    int start;
    int found;
    bool ignoreCase;
};

// Forward character cases start at start and include it. In twoAlphabets the 'q' at 16 lies before
// start 17, so 'Q' is found at 62 = 46 + 16.
const CharCase indexOfIgnoreCaseCharCases[] = {
    {U"abc", U'B', 0, 1, true},
    {U"aBc", U'b', 0, 1, true},
    {U"aBcb", U'b', 2, 3, true},
    {U"abc", U'b', -1, -1, true}, // nothing is left after END
    {U"abc", U'x', 0, -1, true},
    {mixed, 0xC9, 0, 1, true},
    {mixed, 0x10348, 4, 7, true},
    {U"\u03c3\u03a3", 0x3A3, 0, 0, true},
    {twoAlphabets, U'Q', 17, 62, true},
};

// In the backward character cases the start index itself is examined. A start equal to the length,
// such as 4 for "abca", behaves like the end.
const CharCase lastCharCases[] = {
    {U"abca", U'a', 3, 3, false}, // the character at the start is examined
    {U"abca", U'a', 2, 0, false},
    {U"abca", U'a', -1, 3, false},
    {U"abca", U'a', 4, 3, false}, // a start at the end examines the whole string
    {U"abca", U'x', -1, -1, false},
    {U"abca", U'A', -1, -1, false},
    {U"abca", U'A', -1, 3, true},
    {U"AbcA", U'a', 2, 0, true},
    {U"", U'a', -1, -1, false},
    {mixed, 0xE9, -1, 5, false},
    {mixed, 0xE9, 4, 1, false},
    {mixed, 0xC9, -1, 5, true},
    {mixed, 0xC9, -1, -1, false},
    {mixed, 0x10348, 6, 3, false},
    {mixed, 0x10348, 2, -1, false},
    {mixed, U'B', 7, 4, true},
    {mixed, 0xD800, -1, -1, false}, // half a surrogate pair is no character
    {twoAlphabets, U'p', -1, 61, false},
    {twoAlphabets, U'q', 16, 16, false}, // the first character of the second block
    {twoAlphabets, U'p', 16, 15, false}, // the last character of the first block
    {twoAlphabets, U'q', 15, -1, false},
    {twoAlphabets, U'a', -1, 46, false},
    {twoAlphabets, U'A', 45, 36, true},
    {twoAlphabets, U'K', 35, 10, true},
    {U"\u03a3x\u03c2", 0x3C3, -1, 0, true},
};

TEST(StringBackwardSearchTest, characterMembersInEveryEncoding) {
    // Forward cases go only through indexOfIgnoreCase, and their ignoreCase field is not read.
    // Backward cases choose between the ignore-case and the exact member by that field.
    const auto run = [](const CharCase& c, bool backward) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c) << std::dec
                                        << " from " << c.start << ", ignoreCase " << c.ignoreCase
                                        << ", string length " << c.string.size());
        forEveryEncoding(c.string, c.start, c.found, [&](const String& string, int index,
                                                         StringPos start, StringPos expected) {
            // The character is passed as an int, which selects the single-character overloads.
            const int ch = int(c.c);
            if (!backward) {
                EXPECT_EQ(string->indexOfIgnoreCase(ch, index), expected);
                EXPECT_EQ(string->indexOfIgnoreCase(ch, start), expected);
            } else if (c.ignoreCase) {
                EXPECT_EQ(string->lastIndexOfIgnoreCase(ch, index), expected);
                EXPECT_EQ(string->lastIndexOfIgnoreCase(ch, start), expected);
            } else {
                EXPECT_EQ(string->lastIndexOf(ch, index), expected);
                EXPECT_EQ(string->lastIndexOf(ch, start), expected);
            }
        });
    };
    for (const CharCase& c : indexOfIgnoreCaseCharCases) run(c, false);
    for (const CharCase& c : lastCharCases) run(c, true);
}

struct ListCase {
    std::u32string string;
    std::vector<std::u32string> list;
    int start;
    int found;
    // which is the list index of the text that matched, or -1 when nothing matched.
    int which;
    bool ignoreCase;
};

// The match that begins latest wins. In "abcab", "ab" at 3 beats "bc" at 1. From start 2, "bc" at
// 1 beats "ab" at 0. When two texts match at the same place, the lower list index is reported.
const ListCase lastListCases[] = {
    {U"abcab", {U"bc", U"ab"}, -1, 3, 1, false},
    {U"abcab", {U"bc", U"ab"}, 2, 1, 0, false},
    {U"ab", {U"ab", U"b"}, -1, 1, 1, false},
    {U"ab", {U"a", U"a"}, -1, 0, 0, false}, // the same place: the earlier text wins
    {U"ab", {U"b", U"ab", U"b"}, -1, 1, 0, false},
    {U"abc", {}, -1, -1, -1, false},
    {U"abc", {U"x", U"cd"}, -1, -1, -1, false},
    {U"abc", {U"x", U""}, -1, 3, 1, false}, // an empty text is found at the end
    {U"abc", {U"x", U""}, 1, 1, 1, false},
    {U"abc", {U"b", U""}, 1, 1, 0, false},
    {mixed, {U"\u20ac\U00010348", U"\u00e9"}, -1, 6, 0, false},
    {mixed, {U"\u20ac\U00010348", U"\u00e9"}, 5, 5, 1, false},
    {twoAlphabets, {U"XYZ", U"0123456789ABCDEFG"}, -1, 72, 1, false},
    {twoAlphabets, {U"xyZ", U"klmnopqrstUVWXYZ"}, 40, 23, 0, true},
    {U"ABcab", {U"AB", U"C"}, -1, 3, 0, true},
    {U"ABcab", {U"AB", U"C"}, -1, 0, 0, false},
    {U"ABcab", {U"Ab", U"C"}, -1, -1, -1, false},
    {U"\u03a3\u03c3x", {U"\u03c3X"}, -1, 1, 0, true},
};

TEST(StringBackwardSearchTest, lastIndexOfAnyTextInEveryEncodingAndListKind) {
    for (const ListCase& c : lastListCases) {
        SCOPED_TRACE(testing::Message() << c.list.size() << " texts, start " << c.start
                                        << ", ignoreCase " << c.ignoreCase << ", string length "
                                        << c.string.size());
        const TextLists lists(c.list);
        forEveryEncoding(c.string, c.start, c.found, [&](const String& string, int index,
                                                         StringPos start, StringPos expected) {
            lists.forEachForm([&](const auto& list, const char* form) {
                SCOPED_TRACE(form);
                // which is preset to -5 so that each call can be seen to overwrite it, including
                // with -1 when nothing is found.
                int which = -5;
                const StringPos byIndex = c.ignoreCase
                                              ? string->lastIndexOfAnyIgnoreCase(list, index, &which)
                                              : string->lastIndexOfAny(list, index, &which);
                EXPECT_EQ(byIndex, expected);
                EXPECT_EQ(which, c.which);
                which = -5;
                const StringPos byPosition =
                    c.ignoreCase ? string->lastIndexOfAnyIgnoreCase(list, start, &which)
                                 : string->lastIndexOfAny(list, start, &which);
                EXPECT_EQ(byPosition, expected);
                EXPECT_EQ(which, c.which);
                // A null pointer for which is accepted and does not change the returned position.
                EXPECT_EQ(c.ignoreCase ? string->lastIndexOfAnyIgnoreCase(list, start, nullptr)
                                       : string->lastIndexOfAny(list, start, nullptr),
                          expected);
            });
        });
    }
}

struct SetCase {
    std::u32string string;
    std::u32string set;
    int start;
    int found;
    // which is the index, in the set, of the character that matched; -1 when none did.
    int which;
    bool ignoreCase;
};

// Going backward in "abcab" with set "xba", the 'b' at 4 is found first, and 'b' is set index 1.
// From start 3 the 'a' there is found, index 2. When a set lists the same character twice, the
// lower index is reported.
const SetCase lastSetCases[] = {
    {U"xYz", U"Xy", -1, 1, 1, true},
    {U"xYz", U"Xy", -1, -1, -1, false},
    {U"xYz", U"Xy", 0, 0, 0, true},
    {U"abcab", U"xba", -1, 4, 1, false},
    {U"abcab", U"xba", 3, 3, 2, false},
    {U"abcab", U"xba", 0, 0, 2, false},
    {U"abcab", U"cc", -1, 2, 0, false}, // the first of equal set characters
    {U"abcab", U"", -1, -1, -1, false},
    {U"", U"a", -1, -1, -1, false},
    {U"xa", U"Aa", -1, 1, 0, true},
    {mixed, U"\U00010348\u00e9", -1, 7, 0, false},
    {mixed, U"\U00010348\u00e9", 6, 5, 1, false},
    {mixed, U"\u00c9B", -1, 8, 1, true},
    {mixed, U"\u00c9B", 2, 1, 0, true},
    {twoAlphabets, U"Qp", 16, 15, 1, false},
    {twoAlphabets, U"Qp", 16, 16, 0, true},
    {U"\u03c2\u03a3x", U"\u03c3", -1, 1, 0, true},
};

TEST(StringBackwardSearchTest, lastIndexOfAnyCharacterOfASetInEveryEncodingAndSetKind) {
    for (const SetCase& c : lastSetCases) {
        SCOPED_TRACE(testing::Message() << c.set.size() << " set characters, start " << c.start
                                        << ", ignoreCase " << c.ignoreCase << ", string length "
                                        << c.string.size());
        const CharSets sets(c.set);
        forEveryEncoding(c.string, c.start, c.found, [&](const String& string, int index,
                                                         StringPos start, StringPos expected) {
            sets.forEachForm([&](const auto& set, const char* form) {
                SCOPED_TRACE(form);
                int which = -5;
                EXPECT_EQ(c.ignoreCase ? string->lastIndexOfAnyIgnoreCase(set, index, &which)
                                       : string->lastIndexOfAny(set, index, &which),
                          expected);
                EXPECT_EQ(which, c.which);
                which = -5;
                EXPECT_EQ(c.ignoreCase ? string->lastIndexOfAnyIgnoreCase(set, start, &which)
                                       : string->lastIndexOfAny(set, start, &which),
                          expected);
                EXPECT_EQ(which, c.which);
            });
        });
    }
}

TEST(StringBackwardSearchTest, setsOfManyCharacters) {
    // The text is - é é - 𐍈 é. Each set has setSize - 1 characters from 'A' onward and then '-' at
    // index setSize - 1. So the last '-' at 3 is found from the end, and the '-' at 0 is found
    // from start 2.
    const std::u32string text = U"-\u00e9\u00e9-\U00010348\u00e9";
    // These sizes lie on both sides of 16 and 32.
    for (int setSize : {16, 17, 32, 33, 60}) {
        SCOPED_TRACE(setSize);
        std::u32string set;
        for (int i = 0; i + 1 < setSize; ++i) set += char32_t(U'A' + i);
        set += U'-';
        for (Encoding encoding : {Encoding::CodePage, Encoding::UTF8, Encoding::UTF16}) {
            const String string = makeString(encoding, text);
            CharSets(set).forEachForm([&](const auto& chars, const char* form) {
                SCOPED_TRACE(form);
                int which = -5;
                EXPECT_EQ(string->lastIndexOfAny(chars, -1, &which), positionIn(encoding, text, 3));
                EXPECT_EQ(which, setSize - 1);
                EXPECT_EQ(string->lastIndexOfAnyIgnoreCase(chars, 2, &which), StringPos::BEGIN);
                EXPECT_EQ(which, setSize - 1);
            });
            std::u32string lowerSet = U"a";
            // The Greek characters repeat after 20, so larger sets contain duplicates. Only the É
            // at index setSize matches, through é at 5 with case ignored.
            for (int i = 1; i < setSize; ++i) lowerSet += char32_t(0x3B1 + i % 20);
            lowerSet += U'\u00c9';
            int which = -5;
            std::vector<uint32_t> codes(lowerSet.begin(), lowerSet.end());
            EXPECT_EQ(string->lastIndexOfAnyIgnoreCase(
                          TArrayRef<uint32_t>(codes.data(), int32_t(codes.size())), -1, &which),
                      positionIn(encoding, text, 5));
            EXPECT_EQ(which, setSize);
        }
    }
}

TEST(StringBackwardSearchTest, countMinusOneIsComputedAndStoredBack) {
    const String string = makeString(Encoding::UTF8, U"xcaby");
    // A count of -1 makes the call find the length from the terminator and store it back, so
    // getCount is 3 afterwards.
    TArrayRef<char> abc("abc", -1);
    int which = -5;
    EXPECT_EQ(string->lastIndexOfAny(abc, -1, &which), StringPos(3, 3));
    EXPECT_EQ(which, 1);
    EXPECT_EQ(abc.getCount(), 3);

    // The null entry ends the list, so the count becomes 2 and "y" at 4 is never searched. "ca"
    // begins at 1 and "b" at 3, so "b" (index 1) wins at 3.
    const char* texts[] = {"ca", "b", nullptr, "y"};
    TArrayRef<const char*> list(texts, -1);
    EXPECT_EQ(string->lastIndexOfAny(list, -1, &which), StringPos(3, 3));
    EXPECT_EQ(which, 1);
    EXPECT_EQ(list.getCount(), 2);
}

TEST(StringBackwardSearchTest, nullStringsAndNullTextsAreEmpty) {
    // A null String searches like an empty one. An empty text from END is found at BEGIN, anything
    // else is NOT_FOUND, and which is set to -1.
    const String nullString(null);
    EXPECT_EQ(nullString->lastIndexOf("", StringPos::END), StringPos::BEGIN);
    EXPECT_EQ(nullString->lastIndexOf(u"a", -1), StringPos::NOT_FOUND);
    EXPECT_EQ(nullString->lastIndexOf('a', -1), StringPos::NOT_FOUND);
    EXPECT_EQ(nullString->indexOfIgnoreCase('a', 0), StringPos::NOT_FOUND);
    const char set[] = {'a'};
    int which = -5;
    EXPECT_EQ(nullString->lastIndexOfAny(wholeArray(set), -1, &which), StringPos::NOT_FOUND);
    EXPECT_EQ(which, -1);

    const String string = makeString(Encoding::UTF16, U"ab");
    // A null pattern is an empty text, found at the start. From -1 that is the end of "ab", given
    // in UTF-16 as StringPos(2, 4).
    EXPECT_EQ(string->lastIndexOf(String(null), -1), StringPos(2, 4));
    const char16_t* const noText = nullptr;
    EXPECT_EQ(string->lastIndexOfIgnoreCase(noText, 1), StringPos(1, 2));
    EXPECT_EQ(string->indexOfIgnoreCase(noText, 1), StringPos(1, 2));
    EXPECT_EQ(string->lastIndexOfAny(TArrayRef<char>(nullptr), -1, &which),
              StringPos::NOT_FOUND);
    EXPECT_EQ(which, -1);
}

TEST(StringBackwardSearchTest, bytesWithoutTerminatorAreNeverReadPast) {
    const std::u32string text = U"ab\u00e9ab";
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, text, storage);
        EXPECT_EQ(string->lastIndexOf(u"ab", -1), positionIn(encoding, text, 3));
        EXPECT_EQ(string->lastIndexOf("abx", -1), StringPos::NOT_FOUND);
        EXPECT_EQ(string->lastIndexOfIgnoreCase(u"B", -1), positionIn(encoding, text, 4));
        EXPECT_EQ(string->indexOfIgnoreCase("AbX", 0), StringPos::NOT_FOUND);
        EXPECT_EQ(string->indexOfIgnoreCase('X', 0), StringPos::NOT_FOUND);
        EXPECT_EQ(string->lastIndexOf('b', -1), positionIn(encoding, text, 4));
        EXPECT_EQ(string->lastIndexOfIgnoreCase('x', 4), StringPos::NOT_FOUND);
        const char set[] = {'x', 'y'};
        EXPECT_EQ(string->lastIndexOfAny(wholeArray(set), -1, nullptr), StringPos::NOT_FOUND);
        const char16_t* list[] = {u"bq", u"ab\u00e9abc"};
        EXPECT_EQ(string->lastIndexOfAnyIgnoreCase(wholeArray(list), -1, nullptr),
                  StringPos::NOT_FOUND);
    }
}

} // namespace
} // namespace peru
