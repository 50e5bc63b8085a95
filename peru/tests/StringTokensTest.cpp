// Token operations of strings: nextToken and nextTokenAny, with and without
// case, splitting strings of every encoding at separators of every argument
// kind, with the cursor checked after each call.

#include <functional>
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
using test::expectText;
using test::makeString;
using test::positionIn;
using test::TextArg;

// One call of a token operation; which may be ignored.
using NextToken = std::function<P<IString>(StringPos& cursor, int* which)>;

// The tokens, the cursor after each (a character index, -1 for END) and,
// when not empty, the which of each call.
struct ExpectedSplit {
    // Checks the nextToken family of IString. Each call takes a cursor and returns the piece from
    // the cursor up to the next separator as a slice of the string. It then moves the cursor just
    // past that separator, or to END when no separator is left. expectSplit drives any such call
    // from BEGIN and checks each token and the cursor; for the Any forms it also checks which
    // separator was found. Separators are given as a text in every argument kind, as one
    // character, as a list of texts or as a set of characters, each with and without IgnoreCase.
    std::vector<std::u32string> tokens;
    std::vector<int> cursors;
    // Left empty for forms that have no which output; expectSplit then skips every which check,
    // including the -1 after the end.
    std::vector<int> which = {};
};

// Splits from BEGIN until no object comes back, checking every step; never
// calls more often than the expected tokens and one more.
void expectSplit(Encoding encoding, const std::u32string& text, const ExpectedSplit& expected,
                 const NextToken& next) {
    const String string = makeString(encoding, text);
    StringPos cursor = StringPos::BEGIN;
    for (size_t i = 0; i < expected.tokens.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "token " << i);
        // which starts at 99, so a call that never writes it fails the comparison instead of
        // passing by chance.
        int which = 99;
        const P<IString> token = next(cursor, &which);
        ASSERT_TRUE(token);
        expectText(*token, encoding, expected.tokens[i]);
        EXPECT_FALSE(token->isNull());
        EXPECT_FALSE(token->isZeroTerminated()) << "a token is a slice";
        const int index = expected.cursors[i];
        // Cursors are listed as character indices and turned into a StringPos for this encoding,
        // because the byte offset of the same index differs between encodings; -1 means the cursor
        // must be END.
        EXPECT_EQ(cursor, index < 0 ? StringPos::END : positionIn(encoding, text, index));
        if (!expected.which.empty()) {
            EXPECT_EQ(which, expected.which[i]);
        }
    }
    int which = 99;
    // Once the last expected token is taken the cursor must be END. One more call must then return
    // no object, leave the cursor at END and set which to -1.
    EXPECT_FALSE(next(cursor, &which)) << "no object once the string is used up";
    EXPECT_EQ(cursor, StringPos::END);
    if (!expected.which.empty()) {
        EXPECT_EQ(which, -1);
    }
}

struct TextSeparatorCase {
    std::u32string text;
    std::u32string separator;
    bool ignoreCase;
    ExpectedSplit expected;
};

// Traced for 'a,b,,c': tokens a, b, empty and c, with cursors 2, 4 and 5 just past each comma, and
// END after c. Unlike the tokenizer, a trailing separator gives a final empty token, and an empty
// text gives one empty token. A cursor equal to the length is not yet END: 'aab' split at 'ab'
// leaves the cursor at 3, and one more call gives an empty token. For 'a---b' at '--', the first
// two dashes match and '-b' is left.
const TextSeparatorCase textSeparatorCases[] = {
    {U"a,b,,c", U",", false, {{U"a", U"b", U"", U"c"}, {2, 4, 5, -1}}},
    {U"a,", U",", false, {{U"a", U""}, {2, -1}}},
    {U",a", U",", false, {{U"", U"a"}, {1, -1}}},
    {U",", U",", false, {{U"", U""}, {1, -1}}},
    {U"", U",", false, {{U""}, {-1}}},
    {U"abc", U",", false, {{U"abc"}, {-1}}},
    {U"a--b", U"--", false, {{U"a", U"b"}, {3, -1}}},
    {U"a---b", U"--", false, {{U"a", U"-b"}, {3, -1}}},
    {U"aab", U"ab", false, {{U"a", U""}, {3, -1}}},
    {U"ab", U"ab", false, {{U"", U""}, {2, -1}}},
    {U"ab", U"abc", false, {{U"ab"}, {-1}}},
    // An empty separator never matches, so splitting ends.
    {U"ab", U"", false, {{U"ab"}, {-1}}},
    {U"", U"", false, {{U""}, {-1}}},
    // Multi-byte characters and surrogate pairs in the text and the separator.
    {U"\u00e9\u20ac,\U00010348,x", U",", false, {{U"\u00e9\u20ac", U"\U00010348", U"x"}, {3, 5, -1}}},
    {U"a\u20acb\u20ac", U"\u20ac", false, {{U"a", U"b", U""}, {2, 4, -1}}},
    {U"x\U00010348y\U00010348", U"\U00010348", false, {{U"x", U"y", U""}, {2, 4, -1}}},
    {U"\u00e9=\u00e9==\u00e9", U"==", false, {{U"\u00e9=\u00e9", U"\u00e9"}, {5, -1}}},
    // Case: only the IgnoreCase forms take 'X' for 'x'.
    {U"axbXc", U"X", true, {{U"a", U"b", U"c"}, {2, 4, -1}}},
    {U"axbXc", U"X", false, {{U"axb", U"c"}, {4, -1}}},
    {U"a<Br>b<bR>", U"<br>", true, {{U"a", U"b", U""}, {5, 10, -1}}},
    {U"a\u00c9b\u00e9c", U"\u00e9", true, {{U"a", U"b", U"c"}, {2, 4, -1}}},
    {U"a\u00c9b\u00e9c", U"\u00e9", false, {{U"a\u00c9b", U"c"}, {4, -1}}},
    {U"\u0416\u0436\u0416", U"\u0436", true, {{U"", U"", U"", U""}, {1, 2, 3, -1}}},
};

// Each separator text is tried in every form allTextArgs produces. apply hands that form to a
// generic lambda, so one call site reaches every text overload of nextToken and
// nextTokenIgnoreCase. The which pointer is ignored because these forms report none.
TEST(StringTokensTest, nextTokenAtATextInEveryEncodingAndTextKind) {
    for (const TextSeparatorCase& c : textSeparatorCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.text)) continue;
            for (const TextArg& separator : allTextArgs(c.separator)) {
                SCOPED_TRACE(testing::Message()
                             << test::encodingName(encoding) << " string of "
                             << c.text.size() << " characters, " << separator.describe()
                             << (c.ignoreCase ? ", ignoring case" : ""));
                const String string = makeString(encoding, c.text);
                expectSplit(encoding, c.text, c.expected, [&](StringPos& cursor, int*) {
                    return separator.apply([&](const auto& text) {
                        return c.ignoreCase ? string->nextTokenIgnoreCase(cursor, text)
                                            : string->nextToken(cursor, text);
                    });
                });
            }
        }
    }
}

struct CharSeparatorCase {
    std::u32string text;
    char32_t separator;
    bool ignoreCase;
    ExpectedSplit expected;
};

// The separator goes in as an int code point, so U+10348 is matched as a whole character in every
// encoding, including as a surrogate pair in UTF-16. With IgnoreCase, 'X' and 'x' give the same
// split.
const CharSeparatorCase charSeparatorCases[] = {
    {U"a,b,,c", U',', false, {{U"a", U"b", U"", U"c"}, {2, 4, 5, -1}}},
    {U"a,", U',', false, {{U"a", U""}, {2, -1}}},
    {U",", U',', false, {{U"", U""}, {1, -1}}},
    {U"", U',', false, {{U""}, {-1}}},
    {U"abc", U',', false, {{U"abc"}, {-1}}},
    {U"\u00e9\u20ac,\U00010348,x", U',', false, {{U"\u00e9\u20ac", U"\U00010348", U"x"}, {3, 5, -1}}},
    {U"a\u20acb", U'\u20ac', false, {{U"a", U"b"}, {2, -1}}},
    {U"\U00010348x\U00010348", U'\U00010348', false, {{U"", U"x", U""}, {1, 3, -1}}},
    {U"axbXc", U'X', true, {{U"a", U"b", U"c"}, {2, 4, -1}}},
    {U"axbXc", U'x', true, {{U"a", U"b", U"c"}, {2, 4, -1}}},
    {U"axbXc", U'X', false, {{U"axb", U"c"}, {4, -1}}},
    {U"a\u00c9b\u00e9c", U'\u00e9', true, {{U"a", U"b", U"c"}, {2, 4, -1}}},
    // U+0000 is no character of the text.
    {U"ab", U'\0', false, {{U"ab"}, {-1}}},
};

TEST(StringTokensTest, nextTokenAtACharacterInEveryEncoding) {
    for (const CharSeparatorCase& c : charSeparatorCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.text)) continue;
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string of "
                                            << c.text.size() << " characters, separator U+"
                                            << std::hex << uint32_t(c.separator)
                                            << (c.ignoreCase ? ", ignoring case" : ""));
            const String string = makeString(encoding, c.text);
            expectSplit(encoding, c.text, c.expected, [&](StringPos& cursor, int*) {
                const int separator = int(c.separator);
                return c.ignoreCase ? string->nextTokenIgnoreCase(cursor, separator)
                                    : string->nextToken(cursor, separator);
            });
        }
    }
}

// The third vector of expected holds which for each call. That is the index in separators of the
// separator that ended the token, or -1 when the token ran to the end. Traced for 'a,b;c' with
// {',', ';'}: ';' ends 'a' with which 1, ',' ends 'b' with 0, and 'c' runs to the end with -1.
struct AnySeparatorCase {
    std::u32string text;
    std::vector<std::u32string> separators;
    bool ignoreCase;
    ExpectedSplit expected;
};

// Lists of texts; a list of single characters doubles as a set below.
const AnySeparatorCase anySeparatorCases[] = {
    {U"a;b", {U",", U";"}, false, {{U"a", U"b"}, {2, -1}, {1, -1}}},
    {U"a,b;c", {U",", U";"}, false, {{U"a", U"b", U"c"}, {2, 4, -1}, {0, 1, -1}}},
    {U";,", {U",", U";"}, false, {{U"", U"", U""}, {1, 2, -1}, {1, 0, -1}}},
    {U"", {U",", U";"}, false, {{U""}, {-1}, {-1}}},
    {U"abc", {U",", U";"}, false, {{U"abc"}, {-1}, {-1}}},
    {U"\u00e9\u20ac;\U00010348,x", {U",", U";"}, false,
     {{U"\u00e9\u20ac", U"\U00010348", U"x"}, {3, 5, -1}, {1, 0, -1}}},
    {U"x\u20acy\U00010348z", {U"\U00010348", U"\u20ac"}, false,
     {{U"x", U"y", U"z"}, {2, 4, -1}, {1, 0, -1}}},
    {U"aXbxc", {U"x"}, true, {{U"a", U"b", U"c"}, {2, 4, -1}, {0, 0, -1}}},
    {U"aXbxc", {U"x"}, false, {{U"aXb", U"c"}, {4, -1}, {0, -1}}},
    {U"a\u00c9b", {U"\u00e9", U"z"}, true, {{U"a", U"b"}, {2, -1}, {0, -1}}},
};

// Lists whose texts are longer than one character.
const AnySeparatorCase anyTextCases[] = {
    // Both match at index 1; the earlier entry of the list wins.
    {U"a--b", {U"--", U"-"}, false, {{U"a", U"b"}, {3, -1}, {0, -1}}},
    {U"a--b", {U"-", U"--"}, false, {{U"a", U"", U"b"}, {2, 3, -1}, {0, 0, -1}}},
    {U"a<br>b\r\nc", {U"\r\n", U"<br>"}, false, {{U"a", U"b", U"c"}, {5, 8, -1}, {1, 0, -1}}},
    {U"a<BR>b<br>", {U"<br>"}, true, {{U"a", U"b", U""}, {5, 10, -1}, {0, 0, -1}}},
    // Empty texts of the list never match.
    {U"a,b", {U"", U","}, false, {{U"a", U"b"}, {2, -1}, {1, -1}}},
    {U"ab", {U""}, false, {{U"ab"}, {-1}, {-1}}},
    {U"x\U00010348\U00010348y", {U"\U00010348\U00010348"}, false, {{U"x", U"y"}, {3, -1}, {0, -1}}},
};

// True when the encoding can hold every text of the list; an empty list counts as held.
bool allCanHold(Encoding encoding, const std::vector<std::u32string>& texts) {
    for (const std::u32string& text : texts) {
        if (!canHold(encoding, text)) return false;
    }
    return true;
}

// First builds every separator as a Latin-1 byte string and as a UTF-16 string, and only then
// takes their c_str pointers. Growing the owning vectors after that could move the strings and
// leave the pointers dangling. Each text encoding is split with the UTF-16 list, with the Latin-1
// list when every separator fits in Latin-1, and with String lists.
void runListForms(const AnySeparatorCase& c) {
    std::vector<std::string> latin1;
    std::vector<std::u16string> utf16;
    for (const std::u32string& separator : c.separators) {
        latin1.push_back(test::latin1Bytes(separator));
        utf16.push_back(test::utf16Units(separator));
    }
    std::vector<const char*> latin1List;
    std::vector<const char16_t*> utf16List;
    for (size_t i = 0; i < c.separators.size(); ++i) {
        latin1List.push_back(latin1[i].c_str());
        utf16List.push_back(utf16[i].c_str());
    }
    // The count is passed explicitly, so the pointer lists need no null entry at the end.
    const int32_t count = int32_t(c.separators.size());
    for (Encoding encoding : allEncodings) {
        if (!canHold(encoding, c.text)) continue;
        const String string = makeString(encoding, c.text);
        auto split = [&](const auto& list, const char* kind) {
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string of "
                                            << c.text.size() << " characters, list of " << kind
                                            << (c.ignoreCase ? ", ignoring case" : ""));
            expectSplit(encoding, c.text, c.expected, [&](StringPos& cursor, int* which) {
                return c.ignoreCase ? string->nextTokenAnyIgnoreCase(cursor, list, which)
                                    : string->nextTokenAny(cursor, list, which);
            });
        };
        split(TArrayRef<const char16_t*>(utf16List.data(), count), "UTF-16 texts");
        if (allCanHold(Encoding::Latin1, c.separators))
            split(TArrayRef<const char*>(latin1List.data(), count), "Latin-1 texts");
        // String lists are built in every encoding that holds all the separators, independently of
        // the text's encoding. For example, a UTF-8 text is also split at UTF-32 separators.
        for (Encoding listEncoding : allEncodings) {
            if (!allCanHold(listEncoding, c.separators)) continue;
            std::vector<String> strings;
            for (const std::u32string& separator : c.separators)
                strings.push_back(makeString(listEncoding, separator));
            split(TArrayRef<String>(strings.data(), count), test::encodingName(listEncoding));
        }
    }
}

TEST(StringTokensTest, nextTokenAnyOfAListInEveryEncodingAndListKind) {
    for (const AnySeparatorCase& c : anySeparatorCases) runListForms(c);
    for (const AnySeparatorCase& c : anyTextCases) runListForms(c);
}

// The cases here have one-character separators, so each is reduced to its first code point. The
// set is always tried as uint32_t code points, as char16_t units only when all lie in the BMP, and
// as char bytes only when all fit in Latin-1. The narrowed copies are built for every case but
// passed only when those flags allow. The expected which is the position in the set, in list
// order.
TEST(StringTokensTest, nextTokenAnyOfASetInEveryEncodingAndSetKind) {
    for (const AnySeparatorCase& c : anySeparatorCases) {
        std::vector<uint32_t> codePoints;
        std::u16string units;
        std::string bytes;
        bool bmpOnly = true;
        bool latin1Only = true;
        for (const std::u32string& separator : c.separators) {
            const char32_t code = separator.at(0);
            codePoints.push_back(code);
            units.push_back(char16_t(code));
            bytes.push_back(char(code));
            bmpOnly = bmpOnly && code <= 0xFFFF;
            latin1Only = latin1Only && code <= 0xFF;
        }
        const int32_t count = int32_t(codePoints.size());
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.text)) continue;
            const String string = makeString(encoding, c.text);
            auto split = [&](const auto& set, const char* kind) {
                SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string of "
                                                << c.text.size() << " characters, set of " << kind
                                                << (c.ignoreCase ? ", ignoring case" : ""));
                expectSplit(encoding, c.text, c.expected, [&](StringPos& cursor, int* which) {
                    return c.ignoreCase ? string->nextTokenAnyIgnoreCase(cursor, set, which)
                                        : string->nextTokenAny(cursor, set, which);
                });
            };
            split(TArrayRef<uint32_t>(codePoints.data(), count), "code points");
            if (bmpOnly) split(TArrayRef<char16_t>(units.data(), count), "UTF-16 units");
            if (latin1Only) split(TArrayRef<char>(bytes.data(), count), "Latin-1 bytes");
        }
    }
}

// Without an explicit count the list is measured when used. The ';' after the null entry is never
// consulted, so 'a' ends at the comma with which 0, and 'b;c' runs to the end with which -1.
TEST(StringTokensTest, listCountedUpToItsFirstNullEntry) {
    const String string(u"a,b;c");
    const char* separators[] = {",", nullptr, ";"};
    const TArrayRef<const char*> list(&separators[0]);  // count -1: "," alone
    StringPos cursor = StringPos::BEGIN;
    int which = 99;
    expectText(*string->nextTokenAny(cursor, list, &which), Encoding::UTF16, U"a");
    EXPECT_EQ(which, 0);
    expectText(*string->nextTokenAny(cursor, list, &which), Encoding::UTF16, U"b;c");
    EXPECT_EQ(which, -1);
}

// StringPos(2, 4) is character 2 of the UTF-16 'a,b', at byte 4. With an empty set nothing can
// match, so the token is all that remains, the cursor goes to END and which is -1.
TEST(StringTokensTest, emptySetGivesTheWholeRest) {
    const String string(u"a,b");
    StringPos cursor(2, 4);
    int which = 99;
    const P<IString> token = string->nextTokenAny(cursor, TArrayRef<uint32_t>(nullptr), &which);
    expectText(*token, Encoding::UTF16, U"b");
    EXPECT_EQ(cursor, StringPos::END);
    EXPECT_EQ(which, -1);
}

// Every form returns no object once the cursor is END, and the Any form sets which to -1. Wrapping
// that empty result in String gives the null string.
TEST(StringTokensTest, usedUpCursorGivesNoObjectAndTheNullString) {
    const String string(u"a,b");
    StringPos cursor = StringPos::END;
    EXPECT_FALSE(string->nextToken(cursor, ','));
    EXPECT_FALSE(string->nextToken(cursor, ","));
    EXPECT_FALSE(string->nextTokenIgnoreCase(cursor, u","));
    int which = 99;
    EXPECT_FALSE(string->nextTokenAny(cursor, TArrayRef<const char*>(nullptr), &which));
    EXPECT_EQ(which, -1);
    EXPECT_EQ(cursor, StringPos::END);
    EXPECT_TRUE(String(string->nextToken(cursor, ','))->isNull());
    // The which pointer may be left out.
    EXPECT_FALSE(string->nextTokenAny(cursor, TArrayRef<uint32_t>(nullptr), nullptr));
}

// getPosition(2) on the UTF-8 'é,a,b' gives byte 3, because é takes two bytes. The token 'a' then
// leaves the cursor just past the next comma, at character 4 and byte 5.
TEST(StringTokensTest, splittingStartsAtTheCallersCursor) {
    const String string = makeString(Encoding::UTF8, U"\u00e9,a,b");
    StringPos cursor = string->getPosition(2);
    EXPECT_EQ(cursor, StringPos(2, 3));
    expectText(*string->nextToken(cursor, ','), Encoding::UTF8, U"a");
    EXPECT_EQ(cursor, StringPos(4, 5));
}

// The null string splits like an empty text: one empty token, then the cursor is END and a second
// call gives no object.
TEST(StringTokensTest, nullStringGivesOneEmptyToken) {
    const String string(null);
    StringPos cursor = StringPos::BEGIN;
    const P<IString> token = string->nextToken(cursor, ',');
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isEmpty());
    EXPECT_EQ(cursor, StringPos::END);
    EXPECT_FALSE(string->nextToken(cursor, ','));
}

// Assigning the second token drops the first, so only 'value' holds the source once the block
// ends. Its data must still be the source's own bytes four UTF-16 units in, just past 'key='.
TEST(StringTokensTest, tokenSharesAndKeepsItsSourceAlive) {
    P<IString> token;
    const void* sourceBytes = nullptr;
    {
        const String source = makeString(Encoding::UTF16, U"key=value");
        sourceBytes = source->getData();
        StringPos cursor = StringPos::BEGIN;
        token = source->nextToken(cursor, u"=");
        token = source->nextToken(cursor, u"=");
    }
    EXPECT_EQ(token->getData(), static_cast<const char16_t*>(sourceBytes) + 4);
    expectText(*token, Encoding::UTF16, U"value");
}

// A cursor beyond the 3-character text is read as the text's end, so the call gives one empty
// token and sets the cursor to END.
TEST(StringTokensTest, cursorOutsideTheStringGivesAnEmptyLastToken) {
    const String string(u"abc");
    StringPos cursor(9, 18);
    const P<IString> token = string->nextToken(cursor, ',');
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isEmpty());
    EXPECT_EQ(cursor, StringPos::END);
}

} // namespace
} // namespace peru
