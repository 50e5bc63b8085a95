// Trimming strings: trim, trimStart and trimEnd with one character or a set
// of characters, with and without case, across encodings and set kinds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/String.h"
#include "textArgumentTestSupport.h"
#include "textListTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::CharSets;
using test::Encoding;
using test::makeString;
using test::positionIn;

// Checks trim, trimStart and trimEnd and their IgnoreCase forms, given one character as an int or
// a set of characters in each form CharSets offers. trimWith picks the member for a side and case.
// expectTrimmed checks that the result is a new object: a slice into the string's bytes starting
// at the expected character when text is left, and an empty Latin-1 string when nothing is. The
// table runs every case in every encoding that can hold its string. Further tests cover lifetime,
// the null string, a -1 set count and buffers without a terminator.
enum class Side { both, start, end };

// Names the member for a side in traces; a value outside the enumeration gives "?".
const char* sideName(Side side) {
    switch (side) {
    case Side::both: return "trim";
    case Side::start: return "trimStart";
    case Side::end: return "trimEnd";
    }
    return "?";
}

// Calls the member for side and case with arg (a character or a set).
template <class Arg>
P<IString> trimWith(const IString& string, const Arg& arg, Side side, bool ignoreCase) {
    // Side::end and any value outside the enumeration leave the switch and reach the final return,
    // which calls trimEnd.
    switch (side) {
    case Side::both: return ignoreCase ? string.trimIgnoreCase(arg) : string.trim(arg);
    case Side::start: return ignoreCase ? string.trimStartIgnoreCase(arg) : string.trimStart(arg);
    case Side::end: break;
    }
    return ignoreCase ? string.trimEndIgnoreCase(arg) : string.trimEnd(arg);
}

// The result holds expected; when anything is left it is a new slice of the
// trimmed string from character index from, otherwise an empty Latin-1 string.
void expectTrimmed(const String& trimmed, const String& string, Encoding encoding,
                   const std::u32string& text, const std::u32string& expected, int from) {
    ASSERT_TRUE(trimmed.get());
    EXPECT_NE(trimmed.get(), string.get());
    EXPECT_FALSE(trimmed->isNull());
    // When nothing is left, only the empty Latin-1 text is checked, not where its data lies or
    // whether it is terminated.
    if (expected.empty()) {
        test::expectText(*trimmed, Encoding::Latin1, U"");
        return;
    }
    test::expectText(*trimmed, encoding, expected);
    EXPECT_FALSE(trimmed->isZeroTerminated());
    const auto* data = static_cast<const unsigned char*>(string->getData());
    // The slice must begin at the byte offset of character from in this encoding. For '  ab c  '
    // with from 2, that is byte 2 in UTF-8 and byte 4 in UTF-16.
    EXPECT_EQ(trimmed->getData(), data + positionIn(encoding, text, from).byteOffset);
}

const std::u32string spaces20 = U"                    ";

struct TrimCase {
    std::u32string string;
    std::u32string strip; // one character, or the set
    // Chooses between passing strip[0] as one character and passing all of strip as a set; a set
    // may be empty and then strips nothing.
    bool isSet;
    Side side;
    bool ignoreCase;
    std::u32string expected;
    int from; // where the result starts in the string
};

// Traced for 'XxaXx' trimmed of 'x' ignoring case: X and x go from both ends, leaving 'a' at index
// 2; without case only the last 'x' goes. In the sigma case, Σ and σ are stripped ignoring case,
// but the final-form ς is not, so 'aς' is left.
const TrimCase trimCases[] = {
    {U"  ab c  ", U" ", false, Side::both, false, U"ab c", 2},
    {U"  ab c  ", U" ", false, Side::start, false, U"ab c  ", 2},
    {U"  ab c  ", U" ", false, Side::end, false, U"  ab c", 0},
    {U"    ", U" ", false, Side::both, false, U"", 0},
    {U"    ", U" ", false, Side::start, false, U"", 0},
    {U"    ", U" ", false, Side::end, false, U"", 0},
    {U"", U" ", false, Side::both, false, U"", 0},
    {U"", U" ", false, Side::end, false, U"", 0},
    {U"ab", U"x", false, Side::both, false, U"ab", 0}, // nothing stripped: still a new slice
    {U"XxaXx", U"x", false, Side::both, true, U"a", 2},
    {U"XxaXx", U"x", false, Side::both, false, U"XxaX", 0},
    {U"XxaXx", U"X", false, Side::start, true, U"aXx", 2},
    {U"XxaXx", U"x", false, Side::end, true, U"Xxa", 0},
    {U"\u00e9\u00e9a\u00e9", U"\u00e9", false, Side::both, false, U"a", 2},
    {U"\u00c9\u00e9a\u00c9", U"\u00e9", false, Side::both, true, U"a", 2},
    {U"\u00c9\u00e9a\u00c9", U"\u00e9", false, Side::both, false, U"\u00c9\u00e9a\u00c9", 0},
    {U"\U00010348x\U00010348", U"\U00010348", false, Side::both, false, U"x", 1},
    {U"\u03a3\u03c3a\u03c2\u03a3", U"\u03c3", false, Side::both, true, U"a\u03c2", 2},
    // Runs longer than one decoding block.
    {spaces20 + U"ab" + spaces20, U" ", false, Side::both, false, U"ab", 20},
    {spaces20 + U"\u00e9" + spaces20, U" ", false, Side::end, false, spaces20 + U"\u00e9", 0},
    {U" \t \tab c\t ", U" \t", true, Side::both, false, U"ab c", 4},
    {U" \t \tab c\t ", U"\t ", true, Side::start, false, U"ab c\t ", 4},
    {U" \t \tab c\t ", U"", true, Side::both, false, U" \t \tab c\t ", 0}, // an empty set
    {U" \t", U"\t ", true, Side::both, false, U"", 0},
    {U"xXaX", U"X", true, Side::both, true, U"a", 2},
    {U"xXaX", U"X", true, Side::both, false, U"xXa", 0},
    {U"AbcBa", U"ab", true, Side::both, true, U"c", 2},
    {U"\U00010348\u00e9 a \u00e9\U00010348", U"\U00010348\u00e9 ", true, Side::both, false,
     U"a", 3},
    {U"\u00c9\U00010348a", U"\U00010348\u00e9", true, Side::start, true, U"a", 2},
    {spaces20 + U"ab\t" + spaces20, U" \t", true, Side::end, false, spaces20 + U"ab", 0},
};

TEST(StringTrimTest, trimInEveryEncodingAndSetKind) {
    for (const TrimCase& c : trimCases) {
        SCOPED_TRACE(testing::Message() << sideName(c.side) << (c.ignoreCase ? "IgnoreCase" : "")
                                        << (c.isSet ? " with a set" : " with a character")
                                        << ", string length " << c.string.size()
                                        << ", expected length " << c.expected.size());
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.string)) continue;
            SCOPED_TRACE(test::encodingName(encoding));
            const String string = makeString(encoding, c.string);
            if (!c.isSet) {
                // A single character is passed as the int code point of strip's first character.
                const String trimmed = trimWith(*string, int(c.strip[0]), c.side, c.ignoreCase);
                expectTrimmed(trimmed, string, encoding, c.string, c.expected, c.from);
                continue;
            }
            // forEachForm calls the lambda once for each set form, with a name for the trace.
            CharSets(c.strip).forEachForm([&](const auto& set, const char* form) {
                SCOPED_TRACE(form);
                const String trimmed = trimWith(*string, set, c.side, c.ignoreCase);
                expectTrimmed(trimmed, string, encoding, c.string, c.expected, c.from);
            });
        }
    }
}

// The only other handle to the source is replaced with an empty String before the result is read,
// so the trimmed slice must keep its source alive.
TEST(StringTrimTest, resultKeepsTheTrimmedStringAlive) {
    String string = makeString(Encoding::UTF16, U"  ab  ");
    const String trimmed = string->trim(' ');
    string = String();
    test::expectText(*trimmed, Encoding::UTF16, U"ab");
}

// Each side on the null string yields a new object that is not null and holds empty Latin-1 text.
TEST(StringTrimTest, nullStringGivesANewEmptyLatin1String) {
    const String nullString(null);
    for (Side side : {Side::both, Side::start, Side::end}) {
        SCOPED_TRACE(sideName(side));
        const String trimmed = trimWith(*nullString, int(' '), side, false);
        EXPECT_FALSE(trimmed->isNull());
        EXPECT_NE(trimmed.get(), nullString.get());
        test::expectText(*trimmed, Encoding::Latin1, U"");
    }
}

// A count of -1 makes the set measure itself when used, and afterwards getCount reports 2, so the
// computed count is stored back into the TArrayRef. An empty set from nullptr trims nothing.
TEST(StringTrimTest, countMinusOneIsComputedAndStoredBack) {
    const String string = makeString(Encoding::UTF8, U"-+a+");
    TArrayRef<char> set("+-", -1);
    test::expectText(*string->trim(set), Encoding::UTF8, U"a");
    EXPECT_EQ(set.getCount(), 2);
    test::expectText(*string->trimEnd(TArrayRef<uint32_t>(nullptr)), Encoding::UTF8, U"-+a+");
}

// wrapExactBytes gives a string whose storage ends right after its last character, so any read
// past the text would leave the buffer. trimEndIgnoreCase(0xC9) removes the final é as the same
// letter as É. The set of space and byte 0xE9 strips every outer space and é, leaving 'a'.
TEST(StringTrimTest, bytesWithoutTerminatorAreNeverReadPast) {
    const std::u32string text = U" \u00e9 a \u00e9";
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        std::vector<unsigned char> storage;
        const String string = test::wrapExactBytes(encoding, text, storage);
        test::expectText(*string->trim(' '), encoding, U"\u00e9 a \u00e9");
        test::expectText(*string->trimEndIgnoreCase(0xC9), encoding, U" \u00e9 a ");
        const char set[] = {' ', '\xe9'};
        test::expectText(*string->trim(test::wholeArray(set)), encoding, U"a");
    }
}

} // namespace
} // namespace peru
