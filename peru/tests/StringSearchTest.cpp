// Case-sensitive forward search in strings: indexOf with a character or a
// text, indexOfAny with a list of texts or a set of characters, across
// encodings and argument kinds.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::allTextArgs;
using test::canHold;
using test::Encoding;
using test::makeString;
using test::positionIn;
using test::TextArg;
using test::wholeArray;

// The string holds only ASCII, so every encoding can hold it. Its indices are used by the cases
// below: 'p' is 15, '0' is 26, 'A' is 36 and 'G' is 42, so "GHIJ" ends on the last character.
const std::u32string alphabet = U"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";

// One search expectation, written in character indices. The same case can then be checked in every
// encoding, even though the byte offsets of a character differ between them.
struct FindCase {
    std::u32string string;
    std::u32string pattern;
    int start; // character index; -1 is the end
    int found; // character index; -1 is not found
};

// The cases mix one-unit, two-unit and supplementary characters, so character index and storage
// offset drift apart. For example, in "a\U00010348b\U00010348c" the match at character 3 sits
// after a character that takes two UTF-16 units or four UTF-8 bytes. Each case runs only in the
// encodings that canHold its string.
const FindCase findTextCases[] = {
    {U"\u00e9bc", U"b", 0, 1},
    {U"\u00e9bc", U"bc", 0, 1},
    {U"\u00e9bc", U"x", 0, -1},
    {U"abcbc", U"bc", 0, 1},
    {U"abcbc", U"bc", 1, 1}, // the character at the start is examined
    {U"abcbc", U"bc", 2, 3},
    {U"abcbc", U"bc", 4, -1},
    {U"abc", U"abcd", 0, -1},
    {U"abc", U"", 2, 2}, // an empty text is found at the start
    {U"abc", U"", 3, 3},
    {U"", U"", 0, 0},
    {U"", U"a", 0, -1},
    {U"aab", U"ab", 0, 1}, // a failed candidate is followed by the next one
    {U"ababac", U"abac", 0, 2},
    {U"a\U00010348b\U00010348c", U"\U00010348c", 0, 3},
    {U"a\U00010348b\U00010348c", U"\U00010348", 2, 3},
    {U"\u20ac\u00e9\u20ac", U"\u20ac", 1, 2},
    {alphabet, U"pqrstuvwxyz0123456789AB", 0, 15}, // the match crosses decoding blocks
    {alphabet, U"pqrstuvwxyz0123456789AC", 0, -1},
    {alphabet, U"GHIJ", 3, 42},
    {alphabet, U"GHIJK", 0, -1},
    {U"abc", U"a", 9, -1}, // a start outside the string finds nothing
    {U"abc", U"a", -7, -1},
};

// Turns a table index into the StringPos that the given encoding reports: -1 becomes NOT_FOUND,
// and any other index goes through positionIn. The comparison therefore covers both the character
// index and the encoding's offset.
StringPos expectedPosition(Encoding encoding, const std::u32string& string, int index) {
    return index == -1 ? StringPos::NOT_FOUND : positionIn(encoding, string, index);
}

// Checks every case against every encoding that can hold the string, and against every argument
// form that allTextArgs produces. The start is passed first as an int character index, then as a
// StringPos.
TEST(StringSearchTest, indexOfTextInEveryEncodingAndTextKind) {
    for (const FindCase& c : findTextCases) {
        for (Encoding encoding : allEncodings) {
            // canHold decides which encodings apply. A case with characters an encoding lacks,
            // such as a supplementary character, runs only in the encodings that can store it.
            if (!canHold(encoding, c.string)) continue;
            const String string = makeString(encoding, c.string);
            const StringPos expected = expectedPosition(encoding, c.string, c.found);
            // arg.apply hands the pattern in its concrete form to the generic lambda. One
            // expectation therefore covers every indexOf overload that the argument kinds reach.
            for (const TextArg& arg : allTextArgs(c.pattern)) {
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string, " << arg.describe()
                             << ", start " << c.start << ", pattern length " << c.pattern.size());
                EXPECT_EQ(arg.apply([&](const auto& pattern) {
                    return string->indexOf(pattern, c.start);
                }),
                          expected);
                // The StringPos form is tried only for starts from 0 to the length, since
                // positionIn has no position for starts such as 9 or -7.
                if (c.start < 0 || c.start > int(c.string.size())) continue;
                const StringPos start = positionIn(encoding, c.string, c.start);
                EXPECT_EQ(
                    arg.apply([&](const auto& pattern) { return string->indexOf(pattern, start); }),
                    expected);
            }
        }
    }
}

// With -1 or StringPos::END as the start, an empty text is found at END itself. This holds in the
// UTF-16, Latin-1 and String forms, and a default String counts as empty. A non-empty text finds
// nothing because no character follows the end.
TEST(StringSearchTest, emptyTextFromTheEndIsTheEnd) {
    const String string = makeString(Encoding::UTF8, U"abc");
    EXPECT_EQ(string->indexOf(u"", -1), StringPos::END);
    EXPECT_EQ(string->indexOf("", StringPos::END), StringPos::END);
    EXPECT_EQ(string->indexOf(String(), -1), StringPos::END);
    EXPECT_EQ(string->indexOf(u"a", -1), StringPos::NOT_FOUND);
}

// The text includes a supplementary character, so Latin-1 is left out of the loop and checked on
// its own below. Tracing the cases: 0xE9 from start 2 skips the 'é' at index 1 and finds the one
// at 4. A start of -1 finds nothing for 'b'.
TEST(StringSearchTest, indexOfCharacterInEveryEncoding) {
    const std::u32string text = U"a\u00e9\U00010348b\u00e9";
    const struct {
        char32_t c;
        int start;
        int found;
    } cases[] = {
        {U'a', 0, 0},   {0xE9, 0, 1},   {0xE9, 2, 4},    {0x10348, 0, 2}, {U'b', 4, -1},
        {U'x', 0, -1},  {U'b', -1, -1}, {0xD800, 0, -1}, // half a surrogate pair is no character
        {U'a', 12, -1},
    };
    for (Encoding encoding :
         {Encoding::CodePage, Encoding::UTF8, Encoding::UTF16, Encoding::UTF32}) {
        const String string = makeString(encoding, text);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " U+" << std::hex
                                            << uint32_t(c.c) << " from " << std::dec << c.start);
            const StringPos expected = expectedPosition(encoding, text, c.found);
            // The character is passed as an int code point, so 0xD800 reaches the search as a
            // value that no decoded character equals.
            EXPECT_EQ(string->indexOf(int(c.c), c.start), expected);
            // As with text patterns, only starts inside the string also get the StringPos form.
            if (c.start >= 0 && c.start <= int(text.size())) {
                EXPECT_EQ(string->indexOf(int(c.c), positionIn(encoding, text, c.start)), expected);
            }
        }
    }
    // In Latin-1 each character is one byte, so 'é' at index 1 is reported as StringPos(1, 1):
    // character 1 at offset 1.
    const String latin1 = makeString(Encoding::Latin1, U"x\u00e9");
    EXPECT_EQ(latin1->indexOf(0xE9, 0), StringPos(1, 1));
}

// A narrow pattern is read as Latin-1. The byte 0xE9 therefore matches U+00E9, found at character
// 3, even in UTF-8 where that character takes two bytes.
TEST(StringSearchTest, latin1PatternByteIsItsCodePoint) {
    for (Encoding encoding : {Encoding::UTF16, Encoding::UTF8, Encoding::CodePage}) {
        const String string = makeString(encoding, U"caf\u00e9!");
        EXPECT_EQ(string->indexOf("\xe9", 0), positionIn(encoding, U"caf\u00e9!", 3))
            << test::encodingName(encoding);
    }
}

// A null String and null pattern pointers both act as empty. An empty pattern is found at the
// start, at (0, 0) or at the given start: (1, 2) is character 1 at offset 2 in UTF-16. A non-empty
// pattern is never found in a null string.
TEST(StringSearchTest, nullStringsAndNullTextsAreEmpty) {
    const String nullString(null);
    EXPECT_EQ(nullString->indexOf("", 0), StringPos(0, 0));
    EXPECT_EQ(nullString->indexOf(u"a", 0), StringPos::NOT_FOUND);
    EXPECT_EQ(nullString->indexOf('a', 0), StringPos::NOT_FOUND);
    const String string = makeString(Encoding::UTF16, U"ab");
    EXPECT_EQ(string->indexOf(String(null), 1), StringPos(1, 2));
    const char* const noText = nullptr;
    EXPECT_EQ(string->indexOf(noText, 1), StringPos(1, 2));
}

// Lists of texts: every list given as UTF-16 texts, Latin-1 texts and Strings.
struct AnyTextCase {
    std::u32string string;
    std::vector<std::u32string> list;
    int start;
    // The character index of the earliest match, or -1 if none.
    int found;
    // The list index of the text that matched there, or -1 when nothing matched.
    int which;
};

// indexOfAny reports the earliest position, and among texts matching there the lowest list index.
// For example, in "xab" with {"b", "ab"}, "ab" starts at 1 and "b" at 2, so which is 1. In the
// alphabet, "XYZ" never occurs, while "0123456789ABCDEFG" starts at 26 and "789" at 33, so 26
// wins.
const AnyTextCase anyTextCases[] = {
    {U"abcd", {U"cd", U"b"}, 0, 1, 1},
    {U"abc", {U"bc", U"b"}, 0, 1, 0}, // same place: the earlier text wins
    {U"abc", {U"b", U"bc"}, 0, 1, 0},
    {U"xab", {U"b", U"ab"}, 0, 1, 1}, // the earliest place wins over list order
    {U"abcd", {}, 0, -1, -1},
    {U"abcd", {U"x", U"yz"}, 0, -1, -1},
    {U"abcd", {U"x", U""}, 1, 1, 1}, // an empty text matches at the start
    {U"abcd", {U"x", U""}, 4, 4, 1},
    {U"abcd", {U"x", U""}, -1, -1, -1}, // ... except at END
    {U"a\U00010348b", {U"b", U"\U00010348"}, 0, 1, 1},
    {U"abab", {U"ba", U"abc"}, 0, 1, 0},
    {U"abab", {U"ab"}, 1, 2, 0},
    {alphabet, {U"XYZ", U"0123456789ABCDEFG", U"789"}, 0, 26, 1},
    {alphabet, {U"XYZ", U"789", U"0123456789ABCDEFG"}, 0, 26, 2},
    {U"ab", {U"abc", U"b"}, 0, 1, 1}, // a text longer than the rest does not stop the others
};

// Each list is built as UTF-16 texts, Latin-1 texts and Strings, and searched in every encoding
// that can hold the string.
TEST(StringSearchTest, indexOfAnyTextInEveryEncodingAndListKind) {
    for (const AnyTextCase& c : anyTextCases) {
        std::vector<std::u16string> utf16;
        std::vector<std::string> latin1;
        std::vector<String> strings;
        for (size_t i = 0; i < c.list.size(); ++i) {
            const std::u32string& text = c.list[i];
            utf16.push_back(test::utf16Units(text));
            latin1.push_back(test::latin1Bytes(text));
            // The Strings of one list come in different encodings.
            const Encoding encoding = allEncodings[i % std::size(allEncodings)];
            // A text that the chosen encoding cannot hold falls back to UTF-32, so every String in
            // the list keeps the exact text.
            strings.push_back(
                makeString(canHold(encoding, text) ? encoding : Encoding::UTF32, text));
        }
        // The pointers are taken only after both vectors are complete. A later push_back could
        // reallocate and move the strings, leaving earlier c_str pointers dangling.
        std::vector<const char16_t*> utf16List;
        std::vector<const char*> latin1List;
        for (size_t i = 0; i < c.list.size(); ++i) {
            utf16List.push_back(utf16[i].c_str());
            latin1List.push_back(latin1[i].c_str());
        }
        // The Latin-1 form is tested only when every text fits, because latin1Bytes of a wider
        // text would not spell the same characters.
        const bool latin1Fits =
            std::all_of(c.list.begin(), c.list.end(),
                        [](const std::u32string& text) { return canHold(Encoding::Latin1, text); });
        const int count = int(c.list.size());
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.string)) continue;
            SCOPED_TRACE(testing::Message()
                         << test::encodingName(encoding) << " string, " << count << " texts, start "
                         << c.start << ", string length " << c.string.size());
            const String string = makeString(encoding, c.string);
            const StringPos expected = expectedPosition(encoding, c.string, c.found);
            // The value starts at -5 so the assertion proves that indexOfAny writes which,
            // including -1 when nothing matches.
            int which = -5;
            EXPECT_EQ(string->indexOfAny(TArrayRef<const char16_t*>(utf16List.data(), count),
                                         c.start, &which),
                      expected);
            EXPECT_EQ(which, c.which);
            which = -5;
            EXPECT_EQ(string->indexOfAny(TArrayRef<String>(strings.data(), count), c.start, &which),
                      expected);
            EXPECT_EQ(which, c.which);
            if (latin1Fits) {
                which = -5;
                EXPECT_EQ(string->indexOfAny(TArrayRef<const char*>(latin1List.data(), count),
                                             c.start, &which),
                          expected);
                EXPECT_EQ(which, c.which);
            }
            // The StringPos start is tried for every non-negative start; all of them lie within
            // their strings. Passing nullptr shows that which may be omitted.
            if (c.start >= 0) {
                const StringPos start = positionIn(encoding, c.string, c.start);
                EXPECT_EQ(
                    string->indexOfAny(TArrayRef<String>(strings.data(), count), start, nullptr),
                    expected);
            }
        }
    }
}

// A count of -1 ends the list at the first null entry, and the count found is stored back: 2 here.
// "x" after the null is never searched, so "b" at offset 3 wins even though "x" occurs at 0. A
// null String ends a String list the same way.
TEST(StringSearchTest, listCountMinusOneEndsAtTheFirstNullAndIsStoredBack) {
    const String string = makeString(Encoding::UTF8, U"xyzb");
    const char* latin1[] = {"q", "b", nullptr, "x"};
    TArrayRef<const char*> latin1Ref(latin1, -1);
    int which = -5;
    EXPECT_EQ(string->indexOfAny(latin1Ref, 0, &which), StringPos(3, 3));
    EXPECT_EQ(which, 1);
    EXPECT_EQ(latin1Ref.getCount(), 2);

    const char16_t* utf16[] = {u"z", nullptr};
    EXPECT_EQ(string->indexOfAny(TArrayRef<const char16_t*>(utf16, -1), 0, &which),
              StringPos(2, 2));
    EXPECT_EQ(which, 0);

    const String strings[] = {String("b"), String(null), String("x")};
    EXPECT_EQ(string->indexOfAny(TArrayRef<String>(strings, -1), 0, &which), StringPos(3, 3));
    EXPECT_EQ(which, 0);
}

// Sets of characters, given as UTF-16 units, Latin-1 bytes and code points.
TEST(StringSearchTest, indexOfAnyCharacterOfASet) {
    for (Encoding encoding :
         {Encoding::CodePage, Encoding::UTF8, Encoding::UTF16, Encoding::UTF32}) {
        SCOPED_TRACE(test::encodingName(encoding));
        const std::u32string text = U"abc\u00e9\U00010348";
        const String string = makeString(encoding, text);
        int which = -5;
        // The set holds duplicate 'c' entries; which reports the index of the first one.
        const char latin1Set[] = {'x', 'c', 'c'};
        EXPECT_EQ(string->indexOfAny(wholeArray(latin1Set), 0, &which),
                  positionIn(encoding, text, 2));
        EXPECT_EQ(which, 1); // the first of equal set characters
        const char16_t utf16Set[] = {u'x', u'c', u'c'};
        EXPECT_EQ(string->indexOfAny(wholeArray(utf16Set), 0, &which),
                  positionIn(encoding, text, 2));
        EXPECT_EQ(which, 1);
        const uint32_t codeSet[] = {'x', 'c', 'c'};
        EXPECT_EQ(string->indexOfAny(wholeArray(codeSet), 0, &which),
                  positionIn(encoding, text, 2));
        EXPECT_EQ(which, 1);

        // The search is case-sensitive, so 'B' does not match 'b'. A miss sets which to -1.
        const char upperB[] = {'B'};
        EXPECT_EQ(string->indexOfAny(wholeArray(upperB), 0, &which), StringPos::NOT_FOUND);
        EXPECT_EQ(which, -1);

        // A surrogate pair in a UTF-16 set is one character.
        const char16_t pairSet[] = {u'x', 0xD800, 0xDF48, u'y'};
        // Here which is 1, the index of the high surrogate unit where the pair starts in the set
        // array, not a character count.
        EXPECT_EQ(string->indexOfAny(wholeArray(pairSet), 0, &which),
                  positionIn(encoding, text, 4));
        EXPECT_EQ(which, 1);
        const uint32_t highSet[] = {0x10348};
        // Starting at character 1 skips 'a' and still reaches the supplementary character at 4.
        EXPECT_EQ(string->indexOfAny(wholeArray(highSet), 1, &which),
                  positionIn(encoding, text, 4));
        EXPECT_EQ(which, 0);

        // A set byte is also read as Latin-1, so 0xE9 matches the 'é' at character 3.
        const char latin1E[] = {'\xe9'};
        EXPECT_EQ(string->indexOfAny(wholeArray(latin1E), 0, &which),
                  positionIn(encoding, text, 3));
        EXPECT_EQ(which, 0);

        const char from[] = {'a', 'c'};
        // Starting at the StringPos of 'b' skips the 'a' in the set and finds 'c' at 2. A start of
        // -1 finds nothing.
        EXPECT_EQ(string->indexOfAny(wholeArray(from), positionIn(encoding, text, 1), nullptr),
                  positionIn(encoding, text, 2));
        EXPECT_EQ(string->indexOfAny(wholeArray(from), -1, &which), StringPos::NOT_FOUND);
        EXPECT_EQ(which, -1);
    }
}

// A zero-terminated set with -1 measures its own count: "" gives no characters, and u"xyb" gives
// 3, which is stored back. In "abc", 'b' of that set is found at character 1, offset 2 in UTF-16,
// with which 2. A null pointer with count 3 also finds nothing.
TEST(StringSearchTest, emptyAndZeroTerminatedSets) {
    const String string = makeString(Encoding::UTF16, U"abc");
    int which = -5;
    EXPECT_EQ(string->indexOfAny(TArrayRef<char>("", -1), 0, &which), StringPos::NOT_FOUND);
    EXPECT_EQ(which, -1);
    EXPECT_EQ(string->indexOfAny(TArrayRef<uint32_t>(static_cast<const uint32_t*>(nullptr), 3), 0,
                                 &which),
              StringPos::NOT_FOUND);
    TArrayRef<char16_t> terminated(u"xyb", -1);
    EXPECT_EQ(string->indexOfAny(terminated, 0, &which), StringPos(1, 2));
    EXPECT_EQ(which, 2);
    EXPECT_EQ(terminated.getCount(), 3);
}

// Sets of every size, up to several decoding blocks, given in each form.
TEST(StringSearchTest, setsOfManyCharacters) {
    // Only '-' at character 2 and U+10348 at 3 can ever match. The sets hold 'A' plus up to 58
    // following code points (up to '{' for size 60), and none of them occurs in the text.
    const std::u32string text = U"\u00e9\u00e9-\U00010348";
    // The sizes sit on either side of 16 and 32, so the final '-' lands at the edges of each set
    // size in turn.
    for (int setSize : {1, 15, 16, 17, 31, 32, 33, 60}) {
        SCOPED_TRACE(setSize);
        std::u16string utf16Set;
        std::string latin1Set;
        std::vector<uint32_t> codeSet;
        for (int i = 0; i + 1 < setSize; ++i) {
            utf16Set += char16_t(u'A' + i);
            latin1Set += char('A' + i);
            codeSet.push_back(uint32_t('A' + i));
        }
        utf16Set += u'-';
        latin1Set += '-';
        codeSet.push_back('-');
        for (Encoding encoding : {Encoding::UTF8, Encoding::UTF16, Encoding::UTF32}) {
            const String string = makeString(encoding, text);
            const StringPos expected = positionIn(encoding, text, 2);
            int which = -5;
            EXPECT_EQ(string->indexOfAny(TArrayRef<char16_t>(utf16Set.c_str(), -1), 0, &which),
                      expected);
            // The '-' is always last in the set, so which is setSize - 1.
            EXPECT_EQ(which, setSize - 1);
            which = -5;
            EXPECT_EQ(string->indexOfAny(TArrayRef<char>(latin1Set.c_str(), setSize), 0, &which),
                      expected);
            EXPECT_EQ(which, setSize - 1);
            which = -5;
            // From character 3 only U+10348 remains, and it is not in the set, so the search
            // reports NOT_FOUND and which becomes -1.
            EXPECT_EQ(string->indexOfAny(TArrayRef<uint32_t>(codeSet.data(), setSize), 3, &which),
                      StringPos::NOT_FOUND);
            EXPECT_EQ(which, -1);
            // U+10348 is appended for one check and removed again, so the next encoding sees the
            // original setSize entries.
            codeSet.push_back(0x10348);
            EXPECT_EQ(
                string->indexOfAny(TArrayRef<uint32_t>(codeSet.data(), setSize + 1), 3, &which),
                positionIn(encoding, text, 3));
            EXPECT_EQ(which, setSize);
            codeSet.pop_back();
        }
    }
}

// wrapExactBytes builds a string over storage that holds just the encoded text. Each failing
// search would only succeed with characters beyond the end, such as "bx" after the final 'b' or
// "abcabc", which is longer than the string. The search therefore has to stop at the last wrapped
// byte.
TEST(StringSearchTest, bytesWithoutTerminatorAreNeverReadPast) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, U"abcab", storage);
        EXPECT_EQ(string->indexOf(u"ab", 1), positionIn(encoding, U"abcab", 3));
        EXPECT_EQ(string->indexOf("abx", 1), StringPos::NOT_FOUND);
        EXPECT_EQ(string->indexOf(u"bx", 1), StringPos::NOT_FOUND);
        EXPECT_EQ(string->indexOf('x', 0), StringPos::NOT_FOUND);
        const char set[] = {'x', 'y'};
        EXPECT_EQ(string->indexOfAny(wholeArray(set), 0, nullptr), StringPos::NOT_FOUND);
        const char16_t* list[] = {u"bq", u"abcabc"};
        EXPECT_EQ(string->indexOfAny(wholeArray(list), 0, nullptr), StringPos::NOT_FOUND);
    }
}

} // namespace
} // namespace peru
