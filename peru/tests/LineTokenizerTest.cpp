// The line tokenizer: line feeds end lines, carriage returns are dropped,
// empty lines come back as the null string, lines are UTF-16.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textArgumentTestSupport.h"
#include "peru/CStringLineTokenizerEnum.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

using test::allEncodings;
using test::Encoding;
using test::expectText;
using test::makeString;

// nullopt stands for the null string.
using Lines = std::vector<std::optional<std::u32string>>;

// The text as code points so it can be rebuilt in each encoding, and the expected lines, with
// nullopt for the null string of an empty line.
struct LineCase {
    std::u32string text;
    Lines lines;
};

// A final line feed adds no empty line, and carriage returns are removed wherever they stand, so a
// trailing one produces nothing and a lone \r gives no lines at all.
const LineCase lineCases[] = {
    {U"a\r\nb\r\n", {U"a", U"b"}},
    {U"a\nb\n", {U"a", U"b"}},
    {U"a\nb", {U"a", U"b"}},
    {U"a\r\nb", {U"a", U"b"}},
    {U"a\rb", {U"ab"}},  // a lone carriage return ends no line
    {U"a\r", {U"a"}},
    {U"\r", {}},
    {U"\na", {std::nullopt, U"a"}},
    {U"a\n\nb", {U"a", std::nullopt, U"b"}},
    {U"a\r\n\r\nb", {U"a", std::nullopt, U"b"}},
    {U"\r\n", {std::nullopt}},
    {U"\n\n", {std::nullopt, std::nullopt}},
    {U"a\n", {U"a"}},
    {U"", {}},
    {U"one line", {U"one line"}},
    {U"x\n\r", {U"x"}},
    {U"mixed\nends\r\nhere\r", {U"mixed", U"ends", U"here"}},
    {U"\u00e9\u20ac\r\n\U00010348", {U"\u00e9\u20ac", U"\U00010348"}},
    // Only U+000A ends a line.
    {U"a\u2028b\u0085c\u000bd", {U"a\u2028b\u0085c\u000bd"}},
};

// Checks the count first, then each line, then that reading past the end returns null without
// advancing, and finally that countTokens still counts all lines from the start once the cursor is
// at the end.
void expectLines(CStringLineTokenizerEnum& tokenizer, const Lines& lines) {
    EXPECT_EQ(tokenizer.countTokens(), int(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        // ASSERT ends the check at a missing line, so the loop does not read past the end.
        ASSERT_TRUE(tokenizer.hasMoreTokens());
        const String line = tokenizer.nextToken();
        if (!lines[i]) {
            EXPECT_TRUE(line->isNull());
        } else {
            expectText(*line, Encoding::UTF16, *lines[i]);
            EXPECT_FALSE(line->isNull());
        }
    }
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_TRUE(tokenizer.nextToken()->isNull());
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_EQ(tokenizer.countTokens(), int(lines.size())) << "counted from the start";
}

TEST(LineTokenizerTest, splitsTextsOfEveryEncodingIntoUTF16Lines) {
    for (const LineCase& c : lineCases) {
        for (Encoding encoding : allEncodings) {
            // Skips encodings that cannot hold the case's characters.
            if (!test::canHold(encoding, c.text)) continue;
            SCOPED_TRACE(testing::Message() << "case " << (&c - lineCases) << ", "
                                            << test::encodingName(encoding));
            CStringLineTokenizerEnum tokenizer(makeString(encoding, c.text));
            expectLines(tokenizer, c.lines);
        }
    }
}

TEST(LineTokenizerTest, nullStringHasNoLines) {
    CStringLineTokenizerEnum tokenizer{String(null)};
    expectLines(tokenizer, {});
}

TEST(LineTokenizerTest, textEndsAtItsFirstZeroUnit) {
    const char16_t units[] = {u'a', u'\n', u'b', 0, u'\n', u'c'};
    // Six units are passed, but the zero at index 3 ends the text, so the \n and c after it are
    // never seen and b still forms a line.
    CStringLineTokenizerEnum tokenizer(wrapWCharString(units, 6));
    expectLines(tokenizer, {U"a", U"b"});
}

TEST(LineTokenizerTest, countDoesNotMoveTheCursor) {
    CStringLineTokenizerEnum tokenizer(String("1\n2\n3"));
    expectText(*tokenizer.nextToken(), Encoding::UTF16, U"1");
    EXPECT_EQ(tokenizer.countTokens(), 3);
    expectText(*tokenizer.nextToken(), Encoding::UTF16, U"2");
}

TEST(LineTokenizerTest, linesOutliveTheTextAndTheTokenizer) {
    String line;
    {
        const String text = makeString(Encoding::UTF8, U"first\r\nsecond");
        const P<CStringLineTokenizerEnum> tokenizer =
            createObject<CStringLineTokenizerEnum>(__FILE__, __LINE__, text);
        tokenizer->nextToken();
        line = tokenizer->nextToken();
    }
    // The line is read after the text and the tokenizer went out of scope, so it must own its
    // characters and still end in a terminating zero.
    expectText(*line, Encoding::UTF16, U"second");
    test::expectTerminated(*line);
}

} // namespace
} // namespace peru
