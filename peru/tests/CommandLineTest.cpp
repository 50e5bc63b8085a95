// Splitting Windows command lines into arguments, and quoting arguments so
// they survive the split unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/stringConv.h"
#include "peru/win32/commandLine.h"

namespace peru::test {
namespace {

using win32::quoteCommandLineArgument;
using win32::splitCommandLine;
using win32::splitCommandLineArguments;

// Turns each String into its UTF-8 bytes, taking the length from the byte count rather than from a
// terminator, so the cases compare as std::string.
std::vector<std::string> utf8(const std::vector<String>& texts) {
    std::vector<std::string> result;
    for (const String& text : texts) {
        const String encoded = toUTF8Encoding(text);
        result.emplace_back(static_cast<const char*>(encoded.getData()), static_cast<size_t>(encoded->getByteLength()));
    }
    return result;
}

String fromUtf8(const std::string& text) { return stringFromUTF8(text.data(), static_cast<int>(text.size())); }

struct SplitCase {
    const char* line;
    std::vector<std::string> expected;
};

TEST(CommandLineTest, ArgumentsFollowTheBackslashAndQuoteRules) {
    // The cases trace the backslash rules: three backslashes before a quote give one backslash and
    // a literal quote; four before a quote give two, and the quote opens quoting; backslashes not
    // before a quote stay as written; an unclosed quote runs to the end.
    const SplitCase cases[] = {
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {R"(ab" c d)"}},
        {R"("")", {""}},
        {R"("" "" x)", {"", "", "x"}},
        {"  a\tb  ", {"a", "b"}},
        {"\"tab\tinside\"", {"tab\tinside"}},
        {R"("a b\\")", {R"(a b\)"}},
        {R"("c:\temp\" opt3 opt4)", {R"(c:\temp" opt3 opt4)"}},
        {R"(\\server\share\)", {R"(\\server\share\)"}},
        {R"(a\\")", {R"(a\)"}},
        {R"("open quote runs to the end)", {"open quote runs to the end"}},
        {R"(say \"hi\")", {"say", R"("hi")"}},
        {"", {}},
        {"   ", {}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(utf8(splitCommandLineArguments(String(c.line))), c.expected) << c.line;
    }
    // A default String splits to no arguments, like an empty or all-blank line.
    EXPECT_TRUE(splitCommandLineArguments(String()).empty());
}

TEST(CommandLineTest, ProgramNameHasNoBackslashRules) {
    // The first token ends at whitespace or at its closing quote, its backslashes stay literal,
    // and a leading blank gives an empty program name.
    const SplitCase cases[] = {
        {R"("/opt/my app/probe" -a "b c")", {"/opt/my app/probe", "-a", "b c"}},
        {R"("C:\Program Files\x.exe")", {R"(C:\Program Files\x.exe)"}},
        {R"(prog\"x y)", {R"(prog\"x)", "y"}},
        {R"("/bin/sh" )", {"/bin/sh"}},
        {" a b", {"", "a", "b"}},
        {"", {}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(utf8(splitCommandLine(String(c.line))), c.expected) << c.line;
    }
}

TEST(CommandLineTest, QuotedArgumentsSplitBackUnchanged) {
    const std::vector<std::string> arguments = {
        "", "plain", "two words", "tab\there", R"(quote"inside)", R"(ends with \)", R"(\\server\share\)",
        R"(\")", R"(\\"\\)", R"(""")", "trailing blank ", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "-x=1",
    };
    String line = String("");
    for (const std::string& argument : arguments) {
        // Each quoted argument is followed by a blank, so the line ends in whitespace, which the
        // split ignores.
        line = line + quoteCommandLineArgument(fromUtf8(argument)) + " ";
    }
    EXPECT_EQ(utf8(splitCommandLineArguments(line)), arguments);
    EXPECT_EQ(utf8({quoteCommandLineArgument(String("plain"))}), std::vector<std::string>{"plain"});
    // An empty argument becomes two quotes so it survives the split, while plain text is left
    // unquoted.
    EXPECT_EQ(utf8({quoteCommandLineArgument(String(""))}), std::vector<std::string>{"\"\""});
}

} // namespace
} // namespace peru::test
