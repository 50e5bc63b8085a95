// The separator tokenizer: pieces between separators as UTF-16 strings,
// empty pieces as the null string, no piece after a trailing separator.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textArgumentTestSupport.h"
#include "peru/CStringTokenizerEnum.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

using test::allEncodings;
using test::Encoding;
using test::expectText;
using test::makeString;

// nullopt stands for the null string.
using Tokens = std::vector<std::optional<std::u32string>>;

// Checks CStringTokenizerEnum, which takes a string and one UTF-16 separator unit and hands out
// pieces through hasMoreTokens and nextToken. Each table case runs in every encoding that can hold
// its text. expectTokens checks that countTokens stays the full count however many pieces were
// taken, and that nextToken keeps returning the null string after the last piece. Further tests
// cover the null input, a zero unit that ends the text early, and tokens that outlive the
// tokenizer.
struct TokenizerCase {
    std::u32string text;
    char16_t separator;
    Tokens tokens;
};

// Traced for 'a,b,,c,': the pieces are a, b, a null piece between the two commas, and c; the
// trailing comma adds nothing. A leading separator does give a null piece, as in '/usr/local'.
// 'abc' split at 'c' gives only 'ab'.
const TokenizerCase tokenizerCases[] = {
    {U"a,b,,c,", u',', {U"a", U"b", std::nullopt, U"c"}},
    {U",a,,b,", u',', {std::nullopt, U"a", std::nullopt, U"b"}},
    {U"", u',', {}},
    {U",", u',', {std::nullopt}},
    {U",,", u',', {std::nullopt, std::nullopt}},
    {U"abc", u',', {U"abc"}},
    {U"abc", u'c', {U"ab"}},
    {U"/usr/local", u'/', {std::nullopt, U"usr", U"local"}},
    {U"1.2.30", u'.', {U"1", U"2", U"30"}},
    {U"\u00e9\u20ac/\U00010348/x", u'/', {U"\u00e9\u20ac", U"\U00010348", U"x"}},
    {U"a\u20acb", u'\u20ac', {U"a", U"b"}},
};

void expectTokens(CStringTokenizerEnum& tokenizer, const Tokens& tokens) {
    // countTokens is compared before the loop and after every nextToken, so it must not depend on
    // how far the tokenizer has advanced.
    EXPECT_EQ(tokenizer.countTokens(), int(tokens.size()));
    for (size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "token " << i);
        ASSERT_TRUE(tokenizer.hasMoreTokens());
        const String token = tokenizer.nextToken();
        if (!tokens[i]) {
            EXPECT_TRUE(token->isNull());
        } else {
            expectText(*token, Encoding::UTF16, *tokens[i]);
            EXPECT_FALSE(token->isNull());
        }
        EXPECT_EQ(tokenizer.countTokens(), int(tokens.size())) << "counted from the start";
    }
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    // Two calls past the end check that running out stays stable and is not a one-time result.
    EXPECT_TRUE(tokenizer.nextToken()->isNull());
    EXPECT_TRUE(tokenizer.nextToken()->isNull());
    EXPECT_FALSE(tokenizer.hasMoreTokens());
}

TEST(StringTokenizerTest, splitsTextsOfEveryEncodingIntoUTF16Tokens) {
    for (const TokenizerCase& c : tokenizerCases) {
        for (Encoding encoding : allEncodings) {
            // A case is skipped for any encoding that cannot represent its text, so some cases run
            // in fewer encodings than others.
            if (!test::canHold(encoding, c.text)) continue;
            SCOPED_TRACE(testing::Message() << "case " << (&c - tokenizerCases) << ", "
                                            << test::encodingName(encoding));
            CStringTokenizerEnum tokenizer(makeString(encoding, c.text), c.separator);
            expectTokens(tokenizer, c.tokens);
        }
    }
}

TEST(StringTokenizerTest, nullStringHasNoTokens) {
    CStringTokenizerEnum tokenizer(String(null), u',');
    expectTokens(tokenizer, {});
}

TEST(StringTokenizerTest, textEndsAtItsFirstZeroUnit) {
    const char16_t units[] = {u'a', u',', u'b', 0, u',', u'c'};
    // The count 6 covers all units, yet the zero at index 3 ends the text, so ',c' is never
    // tokenized.
    CStringTokenizerEnum tokenizer(wrapWCharString(units, 6), u',');
    expectTokens(tokenizer, {U"a", U"b"});
}

// The tokenizer is made through createObject and released at the end of the block. The token read
// before that must still hold 'key' and be zero-terminated, which a slice of the tokenizer's input
// would not be.
TEST(StringTokenizerTest, tokensAreCopiesThatOutliveTheTokenizer) {
    String token;
    {
        const P<CStringTokenizerEnum> tokenizer =
            createObject<CStringTokenizerEnum>(__FILE__, __LINE__, String(u"key=value"), u'=');
        token = tokenizer->nextToken();
    }
    expectText(*token, Encoding::UTF16, U"key");
    test::expectTerminated(*token);
}

} // namespace
} // namespace peru
