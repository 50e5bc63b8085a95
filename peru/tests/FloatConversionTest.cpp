// Floating-point text: the scan that decides how much of a text is a number,
// the exact parse error, every encoding, the locale's decimal point for both
// reading and printing, and printed values read back.

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CParseError.h"
#include "peru/CStringFormat.h"
#include "peru/floatConversion.h"
#include "peru/stringConv.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::encodingName;
using test::wrapExactBytes;

// Reads the converted data as a C string, so the result ends at the first zero byte.
std::string utf8Of(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// Requires the parse to throw CParseError with this one fixed message. ADD_FAILURE rather than
// FAIL lets the caller's loop carry on to its other cases.
template <class Parse>
void expectParseError(Parse parse, const std::string& context) {
    try {
        parse();
        ADD_FAILURE() << context << ": no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(utf8Of(error.getMessage()), "Error parsing floating point value.") << context;
    }
}

// wholeOk means the whole text parses; prefixOk means parseDoublePrefix finds a number at the
// start. count is how many characters that prefix spans, so "4" followed by a four-byte character
// counts 1.
struct DoubleCase {
    std::u32string text;
    bool wholeOk;
    double value;
    bool prefixOk;
    int count;
};

// Marks cases with no value to compare.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The scan takes an optional sign, then digits with at most one point and at least one digit, then
// an optional exponent letter with an optional sign and digits. Leading space, "inf", "nan", hex
// and fullwidth digits give no number. In the default locale a comma ends the number.
const DoubleCase doubleCases[] = {
    {U"1.5", true, 1.5, true, 3},
    {U"-2", true, -2, true, 2},
    {U"+3", true, 3, true, 2},
    {U".5", true, 0.5, true, 2},
    {U"-.5", true, -0.5, true, 3},
    {U"5.", true, 5, true, 2},
    {U"1e10", true, 1e10, true, 4},
    {U"1E-3", true, 0.001, true, 4},
    {U"2.5e+2", true, 250, true, 6},
    {U"5.e3", true, 5000, true, 4},
    {U"007.25", true, 7.25, true, 6},
    {U"1e", true, 1, true, 2},  // the exponent letter counts without digits
    {U"1e-", true, 1, true, 3},
    {U"1d2", true, 1, true, 3},  // a D exponent passes the scan; the value is the library's
    {U"1e400", true, HUGE_VAL, true, 5},
    {U"1x", false, 1, true, 1},
    {U"0x10", false, 0, true, 1},  // the value belongs to the counted text only
    {U"1.5.5", false, 1.5, true, 3},
    {U"1 ", false, 1, true, 1},
    {U"1,5", false, 1, true, 1},
    {U"3\u00e9", false, 3, true, 1},
    {U"4\U00010348", false, 4, true, 1},
    {U" 1", false, kNaN, false, 0},
    {U"\t1", false, kNaN, false, 0},
    {U"", false, kNaN, false, 0},
    {U".", false, kNaN, false, 0},
    {U"-", false, kNaN, false, 0},
    {U"+", false, kNaN, false, 0},
    {U"-.", false, kNaN, false, 0},
    {U"abc", false, kNaN, false, 0},
    {U"e5", false, kNaN, false, 0},
    {U"inf", false, kNaN, false, 0},
    {U"nan", false, kNaN, false, 0},
    {U"\uff11", false, kNaN, false, 0},
};

// NaN means no expected value; comparing with NaN would always fail, so such cases are skipped.
void expectSameDouble(double actual, double expected, const std::string& context) {
    if (std::isnan(expected)) return;
    EXPECT_EQ(actual, expected) << context;
}

// Every case runs in each encoding able to hold its characters. A failed whole parse makes
// parseDoubleDefault return the default 7. A failed prefix parse leaves count at its -1.
TEST(FloatConversionTest, parsersInEveryEncoding) {
    for (const DoubleCase& c : doubleCases) {
        for (Encoding encoding : allEncodings) {
            if (!canHold(encoding, c.text)) continue;
            std::vector<unsigned char> storage;
            // wrapExactBytes builds the String over bytes kept in storage, which must outlive the
            // text within this iteration.
            const String text = c.text.empty() ? String("") : wrapExactBytes(encoding, c.text, storage);
            const std::string context = "'" + utf8Of(text) + "' in " + encodingName(encoding);
            if (c.wholeOk) {
                expectSameDouble(parseDouble(text), c.value, context);
                expectSameDouble(parseDoubleDefault(text, 7), c.value, context);
            } else {
                expectParseError([&] { parseDouble(text); }, context);
                EXPECT_EQ(parseDoubleDefault(text, 7), 7) << context;
            }
            int count = -1;
            if (c.prefixOk) {
                expectSameDouble(parseDoublePrefix(text, &count), c.value, context);
                EXPECT_EQ(count, c.count) << context;
            } else {
                expectParseError([&] { parseDoublePrefix(text, &count); }, context);
                EXPECT_EQ(count, -1) << context;
            }
        }
    }
}

// The parse must stop at a substring's end. From "12.5e3x", characters 0 to 4 give 12.5, 0 to 5
// give "12.5e" and still 12.5 because an exponent letter without digits adds nothing, and 1 to 3
// give "2." and so 2.
TEST(FloatConversionTest, nullStringAndSubstrings) {
    expectParseError([] { parseDouble(String(null)); }, "null");
    EXPECT_EQ(parseDoubleDefault(String("abc"), 7), 7);
    for (Encoding encoding : allEncodings) {
        const String whole = test::makeString(encoding, U"12.5e3x");
        EXPECT_EQ(parseDouble(whole->substring(0, 4)), 12.5) << encodingName(encoding);
        EXPECT_EQ(parseDouble(whole->substring(0, 5)), 12.5) << encodingName(encoding);
        EXPECT_EQ(parseDouble(whole->substring(1, 3)), 2) << encodingName(encoding);
    }
}

TEST(FloatConversionTest, doubleToStringUsesPercentG) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},         {123456789, "1.23457e+08"}, {1, "1"},         {-2.5, "-2.5"},
        {0, "0"},             {0.0001, "0.0001"},         {0.00001, "1e-05"}, {100000, "100000"},
        {1e6, "1e+06"},       {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        const String text = doubleToString(c.value);
        EXPECT_EQ(utf8Of(text), c.text);
        EXPECT_EQ(text->getEncodingId(), ENCODING_UTF16);
    }
}

TEST(FloatConversionTest, printedValuesParseBack) {
    // Six significant digits: these values survive the trip exactly.
    const double values[] = {0, 1, -1, 0.5, -0.125, 3.14159, 1e-5, 2.5e10, -1.23457e+08, 1e300};
    for (double value : values) {
        EXPECT_EQ(parseDouble(doubleToString(value)), value) << value;
    }
}

// Switches LC_NUMERIC to a locale with a decimal comma for one test, building
// it with localedef in a temporary folder when the system has none installed.
class CommaLocale {
public:
    // Installed locales are tried first. finishSwitch turns the switch on only if the decimal
    // point really is a comma.
    CommaLocale() {
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                finishSwitch();
                return;
            }
        }
        // mkdtemp fills in the X characters. If it fails the class stays inactive with an empty
        // folder name, and the destructor skips the cleanup.
        char folder[] = "/tmp/peru-locale-XXXXXX";
        if (!mkdtemp(folder)) return;
        m_folder = folder;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + m_folder +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        // Warnings make localedef fail while it still writes the locale:
        // whether the locale loads decides.
        (void)std::system(command.c_str());
        // Remembers whether LOCPATH was set and its value, so the destructor can restore it or
        // unset it.
        const char* oldPath = getenv("LOCPATH");
        if (oldPath) m_oldLocPath = oldPath;
        m_hadLocPath = oldPath != nullptr;
        // LOCPATH points setlocale at the locale just built in the temporary folder.
        setenv("LOCPATH", m_folder.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) finishSwitch();
    }

    // m_previous is kept as a std::string copy because later setlocale calls may overwrite the
    // buffer that setlocale returns.
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (!m_folder.empty()) {
            if (m_hadLocPath) {
                setenv("LOCPATH", m_oldLocPath.c_str(), 1);
            } else {
                unsetenv("LOCPATH");
            }
            std::error_code ignored;
            // The error_code overload keeps a failed cleanup from throwing out of the destructor.
            std::filesystem::remove_all(m_folder, ignored);
        }
    }

    bool active() const { return m_active; }

private:
    void finishSwitch() { m_active = std::string(std::localeconv()->decimal_point) == ","; }

    std::string m_previous;
    std::string m_folder;
    std::string m_oldLocPath;
    bool m_hadLocPath = false;
    bool m_active = false;
};

TEST(FloatConversionTest, readingAndPrintingFollowTheCurrentLocale) {
    CommaLocale locale;
    // Without a comma locale nothing here can be shown, so the test is skipped rather than failed.
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma (install 'locales')";

    // The text's "." is read as the locale's decimal point, and so is the
    // locale's own comma.
    EXPECT_EQ(parseDouble(String("1.5")), 1.5);
    EXPECT_EQ(parseDouble(String("1,5")), 1.5);
    EXPECT_EQ(parseDouble(String("-2.25e1")), -22.5);
    int count = 0;
    EXPECT_EQ(parseDoublePrefix(String("3.5;"), &count), 3.5);
    EXPECT_EQ(count, 3);
    // A second point is still an error while the point is read as the decimal separator.
    expectParseError([] { parseDouble(String("1.5.")); }, "1.5.");

    // doubleToString prints the locale's comma, and parseDouble reads those texts back to the same
    // values.
    EXPECT_EQ(utf8Of(doubleToString(0.1)), "0,1");
    EXPECT_EQ(utf8Of(doubleToString(-1.5e-7)), "-1,5e-07");
    for (double value : {0.1, -2.5, 1234.5, 1e-9}) {
        EXPECT_EQ(parseDouble(doubleToString(value)), value) << value;
    }

    // The string formatter writes numbers with "." whatever the locale.
    CStringFormat format(String("%.2f %g %e"));
    format.doDouble(3.14159);
    format.doDouble(0.5);
    format.doDouble(1.5);
    EXPECT_EQ(utf8Of(format.getText()), "3.14 0.5 1.500000e+00");
    // The first four characters are "3.14", and they parse even though the locale's separator is a
    // comma.
    EXPECT_EQ(parseDouble(format.getText()->substring(0, 4)), 3.14);
}

} // namespace
} // namespace peru
