// URL encoding and decoding checked against Python's urllib.parse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/net/urlEncoding.h"
#include "peru/stringConv.h"
#include "peru/win32/pathText.h"
#include "pythonTestSupport.h"

namespace peru::net {
namespace {

using test::PythonProcess;
using test::fromHex;
using test::toHex;

// For each argument (UTF-8 as hex): quote, quote_plus, and the text
// unquote_to_bytes makes of it, each as hex.
const char* const PYTHON_URLLIB = R"(
import sys, urllib.parse
for argument in sys.argv[1:]:
    text = bytes.fromhex(argument).decode('utf-8')
    print(urllib.parse.quote(text, safe='-._~').encode().hex(),
          urllib.parse.quote_plus(text, safe='-._~').encode().hex(),
          urllib.parse.unquote_to_bytes(text).hex())
)";

// The three fields of one Python output line, each already decoded from hex to raw bytes.
struct PythonAnswer {
    std::string quote;
    std::string quotePlus;
    std::string unquotedBytes;
};

// Texts go to Python as hex arguments, and answers come back as three space-separated hex fields
// per line, one line per text in order. This way spaces, '+', '%' and non-ASCII bytes cross argv
// and the line split unchanged.
std::vector<PythonAnswer> askPython(const std::vector<std::string>& texts) {
    std::vector<std::string> arguments{"-c", PYTHON_URLLIB};
    for (const std::string& text : texts) arguments.push_back(toHex(text));
    PythonProcess python(arguments);
    std::vector<PythonAnswer> answers;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string line = python.readLine();
        // first and second are the two separating spaces. Hex fields contain no spaces, so the
        // split is unambiguous.
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        answers.push_back({fromHex(line.substr(0, first)), fromHex(line.substr(first + 1, second - first - 1)),
                           fromHex(line.substr(second + 1))});
    }
    return answers;
}

String fromUtf8Bytes(const std::string& bytes) {
    // Reads the bytes as UTF-8 into the library's String, with the length given explicitly.
    return stringFromUTF8(bytes.data(), int(bytes.size()));
}

TEST(UrlEncoding, EncodeAsPythonQuotes) {
    std::vector<std::string> texts = {"\xC3\xA4", "x y", "+", "%", "~", "\xF0\x9F\x98\x80", "a-b.c_d~e f+g/h?i=j&k",
                                      "Stra\xC3\x9F" "e 10"};
    // Every single byte from 0x01 to 0x7F is added; NUL has a test of its own.
    for (int byte = 1; byte < 0x80; ++byte) texts.push_back(std::string(1, char(byte)));
    const std::vector<PythonAnswer> answers = askPython(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(toHex(texts[i]));
        const String text = fromUtf8Bytes(texts[i]);
        // urlEncode with false is held to quote and with true to quote_plus, both leaving -._~
        // unescaped as the script sets.
        EXPECT_EQ(answers[i].quote, peru::win32::toUtf8(urlEncode(text, false)));
        EXPECT_EQ(answers[i].quotePlus, peru::win32::toUtf8(urlEncode(text, true)));
    }
}

TEST(UrlEncoding, NulCharacterIsEscaped) {
    // The length 3 is passed, so the NUL in the middle is kept instead of ending the text.
    const String nul = stringFromUTF32(reinterpret_cast<const uint32_t*>(U"a\0b"), 3);
    EXPECT_EQ("a%00b", peru::win32::toUtf8(urlEncode(nul, true)));
}

TEST(UrlEncoding, DecodeAsPythonUnquotes) {
    const std::vector<std::string> texts = {"%C3%A4", "%c3%a4", "a+b", "%7e%7E", "%F0%9F%98%80", "%25", "x%20y",
                                            "plain", "%2B", "%E2%82%AC 5"};
    const std::vector<PythonAnswer> answers = askPython(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // Python's unquote_to_bytes leaves '+' alone and accepts either hex case, so "a+b" and
        // "%7e%7E" check that urlDecode does the same.
        EXPECT_EQ(answers[i].unquotedBytes, peru::win32::toUtf8(urlDecode(fromUtf8Bytes(texts[i]))));
    }
}

TEST(UrlEncoding, PercentWithoutTwoHexDigitsStays) {
    const struct {
        const char* coded;
        const char* decoded;
    } cases[] = {
        {"%", "%"}, {"%4", "%4"}, {"abc%", "abc%"}, {"50%", "50%"},
        // Not turned into control bytes or NUL, as Python leaves them too.
        {"%zz", "%zz"}, {"%4g", "%4g"}, {"%g4", "%g4"}, {"%%41", "%A"},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.push_back(c.coded);
    const std::vector<PythonAnswer> answers = askPython(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i].coded);
        // Each case is held both to the fixed text and to Python's answer. In "%%41" the first '%'
        // is followed by "%4", not two hex digits, so it stays, and %41 becomes A.
        const std::string decoded = peru::win32::toUtf8(urlDecode(String(cases[i].coded)));
        EXPECT_EQ(cases[i].decoded, decoded);
        EXPECT_EQ(answers[i].unquotedBytes, decoded);
    }
}

TEST(UrlEncoding, MalformedUtf8ReadsAsWindows1252) {
    // A lone 0xE4 starts no UTF-8 sequence: it is U+00E4 by the code page rule.
    EXPECT_EQ("\xC3\xA4x", peru::win32::toUtf8(urlDecode(String("%E4x"))));
}

} // namespace
} // namespace peru::net
