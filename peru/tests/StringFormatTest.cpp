// The printf-style formatter with pushed arguments: the template grammar,
// integer, character, floating-point and string fields, "*" widths and
// precisions, templates in every encoding, and the exact errors for bad
// templates, arguments of the wrong kind and text asked for too early.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CStringFormat.h"
#include "peru/stringConv.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::encodingName;
using test::wrapExactBytes;

// The bytes are read as a C string, so the result ends at the first 0 character; charsOf handles
// results that hold one.
std::string utf8Of(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// The characters of a string, to compare results that may hold a 0.
std::u32string charsOf(const String& text) {
    // Reads getLength characters, and each nextChar call continues from `at`.
    std::u32string chars;
    StringPos at = StringPos::BEGIN;
    for (int i = 0; i < text->getLength(); ++i) chars += char32_t(text->nextChar(at));
    return chars;
}

// One pushed argument.
struct Arg {
    // `integer` holds Int, Unsigned and Char values, `real` holds Double values and `text` holds
    // Str values; `kind` picks the push call.
    enum Kind { Int, Unsigned, Double, Char, Str } kind;
    int64_t integer = 0;
    double real = 0;
    std::u32string text;
};

Arg I(int64_t value) { return {Arg::Int, value, 0, {}}; }
// Keeps the bits of the unsigned value. For example, the largest uint64_t is stored as -1, and
// doInt with false formats it as 18446744073709551615.
Arg U(uint64_t value) { return {Arg::Unsigned, static_cast<int64_t>(value), 0, {}}; }
Arg D(double value) { return {Arg::Double, 0, value, {}}; }
Arg C(int32_t value) { return {Arg::Char, value, 0, {}}; }
Arg S(std::u32string value) { return {Arg::Str, 0, 0, std::move(value)}; }

// Strings are pushed as UTF-32 strings, so templates and string arguments use different encodings.
void pushArg(CStringFormat& format, const Arg& arg) {
    switch (arg.kind) {
    case Arg::Int: format.doInt(arg.integer, true); break;
    case Arg::Unsigned: format.doInt(arg.integer, false); break;
    case Arg::Double: format.doDouble(arg.real); break;
    case Arg::Char: format.doChar(static_cast<int32_t>(arg.integer)); break;
    case Arg::Str: format.doString(test::makeString(Encoding::UTF32, arg.text)); break;
    }
}

// A template, its arguments in push order, and the characters the formatter must produce.
struct FormatCase {
    std::u32string formatText;
    std::vector<Arg> args;
    std::u32string result;
};

// These cases fix behaviour that can be traced to the pushed value. %u of -1 gives "-1", and %+d
// of an unsigned value gives no sign, so signedness follows the argument. %05d of -42 zero-fills
// behind the sign to give "-0042". A "*" width of -3 gives no padding. %.0d of 0 gives no digits.
// Invalid %c values give U+FFFD. %f of the largest uint64_t shows the double's value,
// 18446744073709551616.
const FormatCase formatCases[] = {
    // Literal text and "%%".
    {U"", {}, U""},
    {U"plain", {}, U"plain"},
    {U"%%", {}, U"%"},
    {U"a%%b%%c", {}, U"a%b%c"},
    {U"%d%%", {I(50)}, U"50%"},
    {U"%%%d%%", {I(1)}, U"%1%"},
    {U"<%d|%d>", {I(1), I(-2)}, U"<1|-2>"},
    {U"\u00e9%d\u20ac\U00010348", {I(5)}, U"\u00e95\u20ac\U00010348"},
    // Integers: width, flags, precision.
    {U"%5d", {I(-42)}, U"  -42"},
    {U"%-5d|", {I(-42)}, U"-42  |"},
    {U"%05d", {I(-42)}, U"-0042"},
    {U"%+d", {I(7)}, U"+7"},
    {U"% d", {I(7)}, U" 7"},
    {U"%+ d", {I(7)}, U"+7"},
    {U"%-+0 #d|", {I(5)}, U"+5|"},
    {U"%d", {I(0)}, U"0"},
    {U"%i", {I(-3)}, U"-3"},
    {U"%d", {I(std::numeric_limits<int64_t>::min())}, U"-9223372036854775808"},
    {U"%x", {I(-1)}, U"ffffffffffffffff"},
    {U"%X", {I(255)}, U"FF"},
    {U"%o", {I(8)}, U"10"},
    {U"%u", {I(-1)}, U"-1"},
    {U"%+u", {I(5)}, U"+5"},
    {U"%d", {U(std::numeric_limits<uint64_t>::max())}, U"18446744073709551615"},
    {U"%+d", {U(5)}, U"5"},
    {U"%+x", {I(5)}, U"5"},
    {U"%#x", {I(0)}, U"0x0"},
    {U"%#X", {I(255)}, U"0XFF"},
    {U"%#o", {I(8)}, U"010"},
    {U"%#06x", {I(255)}, U"0x00ff"},
    {U"%#8x", {I(255)}, U"    0xff"},
    {U"%.0d", {I(0)}, U""},
    {U"%.d", {I(0)}, U""},
    {U"%.0d", {I(3)}, U"3"},
    {U"%.3d", {I(7)}, U"007"},
    {U"%.3d", {I(-7)}, U"-007"},
    {U"%08.3d", {I(5)}, U"00000005"},
    {U"%-8.3d|", {I(5)}, U"005     |"},
    {U"%2d", {I(12345)}, U"12345"},
    // Length modifiers are read and ignored.
    {U"%lld %ld %hd %hhd %I64d %zd %jd %td", {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)},
     U"1 2 3 4 5 6 7 8"},
    {U"%Lf", {D(1.5)}, U"1.500000"},
    // "*" width and precision.
    {U"%*d", {I(6), I(42)}, U"    42"},
    {U"%*d", {I(-3), I(42)}, U"42"},
    {U"%.*d", {I(4), I(42)}, U"0042"},
    {U"%*.*d", {I(6), I(4), I(42)}, U"  0042"},
    {U"%*s|", {I(4), S(U"ab")}, U"  ab|"},
    {U"%.*f", {I(3), D(3.14159)}, U"3.142"},
    {U"%*.*f", {I(8), I(2), D(3.14159)}, U"    3.14"},
    {U"%*d", {C('\x05'), I(1)}, U"    1"},
    // Strings.
    {U"%10.3s", {S(U"abcdefgh")}, U"       abc"},
    {U"%-6s|", {S(U"ab")}, U"ab    |"},
    {U"%05s", {S(U"ab")}, U"000ab"},
    {U"%S", {S(U"\u00e9\U00010348")}, U"\u00e9\U00010348"},
    {U"%.1s", {S(U"\U00010348x")}, U"\U00010348"},
    {U"%.0s|", {S(U"abc")}, U"|"},
    {U"%s", {S(U"")}, U""},
    // Characters.
    {U"%c", {I(65)}, U"A"},
    {U"%c", {C('A')}, U"A"},
    {U"%C", {C('z')}, U"z"},
    {U"%3c", {C('A')}, U"  A"},
    {U"%-3c|", {C('A')}, U"A  |"},
    {U"%c", {I(233)}, U"\u00e9"},
    {U"%3c", {I(233)}, U"  \u00e9"},
    {U"%c", {C(0x20AC)}, U"\u20ac"},
    {U"%c", {C(0x10348)}, U"\U00010348"},
    {U"%c", {C(0xD800)}, U"\ufffd"},
    {U"%c", {I(0x110000)}, U"\ufffd"},
    {U"%c", {I(-1)}, U"\ufffd"},
    {U"[%c]", {I(0)}, std::u32string(U"[") + char32_t(0) + U"]"},
    {U"%-2c|", {I(0)}, std::u32string(1, char32_t(0)) + U" |"},
    {U"%d", {C('A')}, U"65"},
    // Floating point, always with ".".
    {U"%.2f", {D(3.14159)}, U"3.14"},
    {U"%f", {I(3)}, U"3.000000"},
    {U"%f", {U(std::numeric_limits<uint64_t>::max())}, U"18446744073709551616.000000"},
    {U"%e", {D(12345.678)}, U"1.234568e+04"},
    {U"%E", {D(-0.5)}, U"-5.000000E-01"},
    {U"%g", {D(0.0001)}, U"0.0001"},
    {U"%G", {D(1e-10)}, U"1E-10"},
    {U"%10.2f|", {D(3.14159)}, U"      3.14|"},
    {U"%-10.1e|", {D(2)}, U"2.0e+00   |"},
    {U"%010.2f", {D(-3.14159)}, U"-000003.14"},
    {U"%+.1f", {D(2)}, U"+2.0"},
    {U"% .1f", {D(2)}, U" 2.0"},
    {U"%#.0f", {D(3)}, U"3."},
    {U"%g", {D(100000)}, U"100000"},
    {U"%g", {D(1e6)}, U"1e+06"},
};

TEST(StringFormatTest, formatsEveryKindOfField) {
    for (const FormatCase& c : formatCases) {
        // Every case uses a UTF-32 template; the result is checked as UTF-16, and toString must
        // give the same characters.
        CStringFormat format(test::makeString(Encoding::UTF32, c.formatText));
        for (const Arg& arg : c.args) pushArg(format, arg);
        const String text = format.getText();
        EXPECT_EQ(charsOf(text), c.result) << utf8Of(test::makeString(Encoding::UTF32, c.formatText));
        EXPECT_EQ(text->getEncodingId(), ENCODING_UTF16);
        EXPECT_EQ(charsOf(format.toString()), c.result);
    }
}

TEST(StringFormatTest, templatesInEveryEncoding) {
    const std::u32string formatText = U"\u00e9%5d%%\u00fc%s%c";
    for (Encoding encoding : allEncodings) {
        std::vector<unsigned char> storage;
        // Each encoding gets a fresh storage vector for wrapExactBytes, declared in the same loop
        // body as the format.
        CStringFormat format(wrapExactBytes(encoding, formatText, storage));
        // The push calls chain. The "%5d" field pads -7 to five characters, "   -7".
        format.push(-7).pushString(String(u"\u20ac")).doChar('!');
        EXPECT_EQ(charsOf(format.getText()), U"\u00e9   -7%\u00fc\u20ac!") << encodingName(encoding);
        EXPECT_EQ(format.getText()->getEncodingId(), ENCODING_UTF16);
    }
    // A template in a wider character set than Latin-1.
    for (Encoding encoding : {Encoding::CodePage, Encoding::UTF8, Encoding::UTF16, Encoding::UTF32}) {
        std::vector<unsigned char> storage;
        CStringFormat format(wrapExactBytes(encoding, U"\U00010348%d\u4e2d", storage));
        format.push(3);
        EXPECT_EQ(charsOf(format.getText()), U"\U000103483\u4e2d") << encodingName(encoding);
    }
}

// A substring template ends where its text ends, however its parent goes on.
TEST(StringFormatTest, substringTemplateStopsAtItsEnd) {
    for (Encoding encoding : allEncodings) {
        const String whole = test::makeString(encoding, U"%d|%q");
        // The slice "%d|" stops before "%q", which fails when parsed (see
        // laterMalformedFieldThrowsFromThePush), so success shows that parsing ends at the slice.
        CStringFormat fieldAtEnd(whole->substring(0, 3));
        fieldAtEnd.push(1);
        EXPECT_EQ(charsOf(fieldAtEnd.getText()), U"1|") << encodingName(encoding);

        // The slice "ab%" ends in a lone percent sign, which the constructor rejects.
        const String percentAtEnd = test::makeString(encoding, U"ab%d")->substring(0, 3);
        EXPECT_THROW(CStringFormat format(percentAtEnd), CInvalidArgError) << encodingName(encoding);
    }
}

TEST(StringFormatTest, nullTemplateIsEmpty) {
    // A null template formats as empty text with no fields to push.
    CStringFormat format{String(null)};
    EXPECT_EQ(format.getText()->getLength(), 0);
}

TEST(StringFormatTest, wideFieldsAreNotCut) {
    // Sign, 309 integer digits, the point and six default decimals make 317 characters.
    CStringFormat largest(String("%f"));
    largest.doDouble(-1.7976931348623157e308);
    EXPECT_EQ(largest.getText()->getLength(), 1 + 309 + 1 + 6);

    // "1", the point and 400 zeros make 402 characters.
    CStringFormat precise(String("%.400f"));
    precise.doDouble(1);
    EXPECT_EQ(precise.getText()->getLength(), 402);

    // The four widths plus the three "|" literals; none of the fields is cut.
    CStringFormat wide(String("%600e|%300d|%-200s|%150c"));
    wide.doDouble(1);
    wide.push(1);
    wide.pushString(String("x"));
    wide.doChar('y');
    EXPECT_EQ(wide.getText()->getLength(), 600 + 1 + 300 + 1 + 200 + 1 + 150);
}

// Runs the action and expects a CInvalidArgError with method and argument text.
template <class Action>
void expectArgError(Action action, const std::string& method, const std::string& argument) {
    // No exception counts as a failure. Exceptions of other types are not caught and propagate to
    // the test.
    try {
        action();
        ADD_FAILURE() << method << ": no error for " << argument;
    } catch (const CInvalidArgError& error) {
        EXPECT_EQ(utf8Of(error.getMethodName()), method) << argument;
        EXPECT_EQ(utf8Of(error.getArgumentName()), argument);
    }
}

// Each message is one of these prefixes, followed by the whole template and a closing quote.
const std::string invalidTemplate = "invalid format string in '";
const std::string tooManyFlags = "too many field flags specified in '";
const std::string mismatch = "argument does not match the field's format specification for '";

TEST(StringFormatTest, malformedTemplatesThrowFromTheConstructor) {
    // Every template fails in the constructor, which parses up to the first field. The format case
    // "%-+0 #d" shows that five flags are accepted, while these six-flag fields are rejected.
    const struct {
        const char* formatText;
        const std::string& message;
    } cases[] = {
        {"%", invalidTemplate},      {"abc%", invalidTemplate},   {"%5", invalidTemplate},
        {"%-", invalidTemplate},     {"%.", invalidTemplate},     {"%.3", invalidTemplate},
        {"%*", invalidTemplate},     {"%l", invalidTemplate},     {"%ll", invalidTemplate},
        {"%q", invalidTemplate},     {"%F", invalidTemplate},     {"%a", invalidTemplate},
        {"%A", invalidTemplate},     {"%p", invalidTemplate},     {"%n", invalidTemplate},
        {"%I32d", invalidTemplate},  {"%I6", invalidTemplate},    {"%Id", invalidTemplate},
        {"%lq", invalidTemplate},    {"%llld", invalidTemplate},  {"%*5d", invalidTemplate},
        {"%.-1d", invalidTemplate},  {"%%%", invalidTemplate},    {"%-+0 #-d", tooManyFlags},
        {"%------d", tooManyFlags},
    };
    for (const auto& c : cases) {
        // Braced construction of a named object, so the constructor runs and its error is caught.
        expectArgError([&] { CStringFormat format{String(c.formatText)}; },
                       "CStringFormat::goToNextFormatField", c.message + c.formatText + "'");
    }
    // The template is quoted whole, in its own characters.
    expectArgError([] { CStringFormat format{String(u"\u00e9\u20ac %y")}; },
                   "CStringFormat::goToNextFormatField", invalidTemplate + "\u00e9\u20ac %y'");
}

TEST(StringFormatTest, laterMalformedFieldThrowsFromThePush) {
    // The constructor accepts "%d". push(1) fills it, and moving on to "%q" throws from
    // goToNextFormatField. A further push is then refused by doInt.
    CStringFormat format(String("%d %q"));
    expectArgError([&] { format.push(1); }, "CStringFormat::goToNextFormatField",
                   invalidTemplate + "%d %q'");
    expectArgError([&] { format.push(2); }, "CStringFormat::doInt", mismatch + "%d %q'");
}

TEST(StringFormatTest, argumentsOfTheWrongKind) {
    const struct {
        const char* formatText;
        Arg arg;
        const char* method;
        std::string message;
    } cases[] = {
        {"%d", D(1.5), "CStringFormat::doDouble", mismatch},
        {"%d", S(U"x"), "CStringFormat::doString", mismatch},
        {"%s", I(1), "CStringFormat::doInt", mismatch},
        {"%s", C('a'), "CStringFormat::doChar", mismatch},
        {"%s", D(1), "CStringFormat::doDouble", mismatch},
        {"%c", D(1), "CStringFormat::doDouble", mismatch},
        {"%c", S(U"x"), "CStringFormat::doString", mismatch},
        {"%f", C('a'), "CStringFormat::doChar", mismatch},
        {"%f", S(U"1"), "CStringFormat::doString", mismatch},
        {"text", I(1), "CStringFormat::doInt", mismatch},
        {"text", U(1), "CStringFormat::doInt", mismatch},
        {"text", D(1), "CStringFormat::doDouble", mismatch},
        {"text", C('a'), "CStringFormat::doChar", mismatch},
        {"text", S(U"a"), "CStringFormat::doString", mismatch},
        {"%*d", D(1), "CStringFormat::doDouble", "expected integer value (field width) in '"},
        {"%*s", S(U"a"), "CStringFormat::doString", "expected integer value (field width) in '"},
        {"%.*f", D(1), "CStringFormat::doDouble", "expected integer value (field precision) in '"},
        {"%.*s", S(U"a"), "CStringFormat::doString", "expected integer value (field precision) in '"},
    };
    for (const auto& c : cases) {
        // A fresh format per case, so each case fails on its first push.
        CStringFormat format{String(c.formatText)};
        expectArgError([&] { pushArg(format, c.arg); }, c.method, c.message + c.formatText + "'");
    }
}

TEST(StringFormatTest, failedPushLeavesTheFieldPending) {
    // Each refused push is retried with the right kind. push(3) gives the "*" width, and 7 padded
    // to width 3 is "  7". Once all fields are filled, another push throws and the text is
    // unchanged.
    CStringFormat format(String("%*d|%s"));
    EXPECT_THROW(format.doDouble(1), CInvalidArgError);
    format.push(3);
    EXPECT_THROW(format.pushString(String("x")), CInvalidArgError);
    format.push(7);
    EXPECT_THROW(format.push(1), CInvalidArgError);
    format.pushString(String("ok"));
    EXPECT_EQ(utf8Of(format.getText()), "  7|ok");
    expectArgError([&] { format.push(1); }, "CStringFormat::doInt", mismatch + "%*d|%s'");
    EXPECT_EQ(utf8Of(format.getText()), "  7|ok");
}

TEST(StringFormatTest, textIsRefusedWhileArgumentsArePending) {
    const struct {
        const char* formatText;
        std::vector<Arg> args;
    } cases[] = {
        {"%d %d", {I(1)}},
        {"%d", {}},
        {"%*d", {}},
        {"%*d", {I(4)}},
        {"%.*f", {}},
        {"x%sy", {}},
    };
    for (const auto& c : cases) {
        // Each case leaves some field unfilled: a value, a "*" width or precision, or (in "%*d"
        // with 4) the value behind a supplied width.
        CStringFormat format{String(c.formatText)};
        for (const Arg& arg : c.args) pushArg(format, arg);
        // Case 0 tries getText and case 1 tries toString; both must be refused.
        for (int which = 0; which < 2; ++which) {
            try {
                (void)(which == 0 ? format.getText() : format.toString());
                ADD_FAILURE() << c.formatText << ": no error";
            } catch (const CInvalidObjectStateError& error) {
                EXPECT_EQ(utf8Of(error.getStateDescription()),
                          "CStringFormat: not all parameters have been pushed in yet.");
            }
        }
    }
}

// Integer fields give the runtime library's digits for the same field.
TEST(StringFormatTest, integersMatchTheRuntimeLibrary) {
    const struct {
        const char* ours;
        const char* runtimeLibrarys;
    } conversions[] = {
        {"%d", "%lld"},     {"%x", "%llx"},           {"%X", "%llX"},
        {"%o", "%llo"},     {"%+08d", "%+08lld"},     {"%-12.5d|", "%-12.5lld|"},
        {"% 6i", "% 6lli"}, {"%#10x", "%#10llx"},     {"%-#8o|", "%-#8llo|"},
    };
    // Includes the int32 and int64 extremes, where sign handling and two's-complement hex and
    // octal digits are most at risk.
    const int64_t values[] = {1, -1, 255, -4096, 2147483647, -2147483648LL,
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min()};
    for (const auto& conversion : conversions) {
        for (int64_t value : values) {
            CStringFormat format{String(conversion.ours)};
            format.doInt(value, true);
            char expected[64];
            // The value is passed as long long to match the "ll" conversions; 64 bytes hold every
            // result of these fields.
            std::snprintf(expected, sizeof expected, conversion.runtimeLibrarys,
                          static_cast<long long>(value));
            EXPECT_EQ(utf8Of(format.getText()), expected) << conversion.ours << " " << value;
        }
    }
}

} // namespace
} // namespace peru
