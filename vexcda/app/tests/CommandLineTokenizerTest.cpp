// The split of a command line given as one text.

#include <gtest/gtest.h>

#include "vexcda/app/commandLineTokenizer.h"

namespace {

struct TokenizerCase {
    const char16_t* line;
    std::vector<std::u16string> tokens;
};

TEST(CommandLineTokenizer, SplitsAtBlanksAndQuotes) {
    const TokenizerCase cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"  -trace  ", {u"-trace"}},
        {u"-autoplay \"/media/my disc/\"", {u"-autoplay", u"/media/my disc/"}},
        {u"a  b", {u"a", u"b"}},
        // A quote in the middle of a word ends the word and opens a run.
        {u"ab\"cd ef\"gh", {u"ab", u"cd ef", u"gh"}},
        {u"\"\" x", {u"x"}},
        // An unclosed quote runs to the end.
        {u"-open \"/tmp/a b", {u"-open", u"/tmp/a b"}},
        {u"\"a b\"\"c d\"", {u"a b", u"c d"}},
    };
    for (const TokenizerCase& c : cases) {
        EXPECT_EQ(vexcda::TokenizeCommandLine(c.line), c.tokens) << testing::PrintToString(std::u16string(c.line));
    }
}

} // namespace
