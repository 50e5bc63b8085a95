// Integer parsing and printing, the digit test and the boxed-value readers:
// signs, bases, wrapping instead of overflow checks, the exact parse error,
// every encoding, and strings whose bytes end where the text ends.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CBool.h"
#include "peru/CDouble.h"
#include "peru/CFloat.h"
#include "peru/CInt.h"
#include "peru/CInt64.h"
#include "peru/CParseError.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::encodingName;
using test::wrapExactBytes;

// Reads the UTF-8 data as a C string, so the result ends at the first zero byte.
std::string utf8Of(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// Runs parse and expects the integer parse error with its exact message.
template <class Parse>
void expectParseError(Parse parse, const std::string& context) {
    // If parse returns, a non-fatal failure is recorded and execution goes on. Only CParseError is
    // caught, so any other exception ends the test.
    try {
        parse();
        ADD_FAILURE() << context << ": no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(utf8Of(error.getMessage()), "Error parsing integer.") << context;
    }
}

// A text in every encoding that holds it, each wrapping exactly its bytes so
// that reading past them is caught.
template <class Check>
void forEachEncoding(const std::u32string& text, Check check) {
    // Encodings that cannot hold the text are skipped. An empty text is built from a literal
    // instead of by wrapExactBytes. storage is passed to wrapExactBytes and stays in scope until
    // check has returned.
    for (Encoding encoding : allEncodings) {
        if (!canHold(encoding, text)) continue;
        std::vector<unsigned char> storage;
        const String string = text.empty() ? String("") : wrapExactBytes(encoding, text, storage);
        check(string, std::string(encodingName(encoding)));
    }
}

// Whole-text and prefix parses of the same text; ok false: both forms throw.
struct SignedCase {
    // The same text serves the whole-text, default and prefix parsers; wholeOk and prefixOk say
    // which of them must succeed.
    std::u32string text;
    int base;
    bool wholeOk;
    int64_t value32;  // as parseInt / parseIntPrefix give it
    int64_t value64;  // as parseInt64 / parseInt64Prefix give it
    bool prefixOk;
    // Characters read by the prefix parse, sign included: "-123abc" gives 4.
    int consumed;
};

// Both limits are held as int64_t so that one column can hold expectations of either width; the
// 32-bit ones are narrowed with int32_t when compared.
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

// Base 16 reads "12a" as 1*256 + 2*16 + 10 = 298, and base 36 reads "-Zz" as -(35*36 + 35) =
// -1295. Wrapping: 2^31 becomes kMin32 in 32 bits, 2^32 becomes 0, and 2^63 - 1 keeps all-ones low
// bits, so -1. 2^64 is 0 in both widths. "0x10" in base 16 stops at 'x' after one digit. A leading
// blank fails, while a trailing one fails only the whole parse.
const SignedCase signedCases[] = {
    {U"-42", 10, true, -42, -42, true, 3},
    {U"+7", 10, true, 7, 7, true, 2},
    {U"0", 10, true, 0, 0, true, 1},
    {U"-0", 10, true, 0, 0, true, 2},
    {U"007", 10, true, 7, 7, true, 3},
    {U"12a", 10, false, 12, 12, true, 2},
    {U"12a", 16, true, 298, 298, true, 3},
    {U"FF", 16, true, 255, 255, true, 2},
    {U"ff", 16, true, 255, 255, true, 2},
    {U"-Zz", 36, true, -1295, -1295, true, 3},
    {U"777", 8, true, 511, 511, true, 3},
    {U"78", 8, false, 7, 7, true, 1},
    {U"101", 2, true, 5, 5, true, 3},
    {U"123abc", 10, false, 123, 123, true, 3},
    {U"-123abc", 10, false, -123, -123, true, 4},
    {U"2147483647", 10, true, kMax32, kMax32, true, 10},
    {U"-2147483648", 10, true, kMin32, kMin32, true, 11},
    // No overflow check: the value wraps in the result's width.
    {U"2147483648", 10, true, kMin32, 2147483648LL, true, 10},
    {U"4294967295", 10, true, -1, 4294967295LL, true, 10},
    {U"4294967296", 10, true, 0, 4294967296LL, true, 10},
    {U"9223372036854775807", 10, true, -1, std::numeric_limits<int64_t>::max(), true, 19},
    {U"-9223372036854775808", 10, true, 0, std::numeric_limits<int64_t>::min(), true, 20},
    {U"18446744073709551616", 10, true, 0, 0, true, 20},
    // Failures: nothing to read, no digit where one must be, blanks.
    {U"", 10, false, 0, 0, false, 0},
    {U"-", 10, false, 0, 0, false, 0},
    {U"+", 10, false, 0, 0, false, 0},
    {U"--1", 10, false, 0, 0, false, 0},
    {U"+-1", 10, false, 0, 0, false, 0},
    {U" 1", 10, false, 0, 0, false, 0},
    {U"1 ", 10, false, 1, 1, true, 1},
    {U"x", 10, false, 0, 0, false, 0},
    {U"0x10", 16, false, 0, 0, true, 1},
    {U"g", 16, false, 0, 0, false, 0},
    {U"9", 8, false, 0, 0, false, 0},
    {U"\uff11", 10, false, 0, 0, false, 0},         // fullwidth digit one
    {U"\u0661", 10, false, 0, 0, false, 0},         // Arabic-Indic digit one
    {U"1\u00e9", 10, false, 1, 1, true, 1},
    {U"-7\U00010348", 10, false, -7, -7, true, 2},
};

// For each case and encoding this checks the whole-text parsers, the Default parsers that fall
// back to -99 instead of throwing, and the prefix parsers both with and without a count pointer.
TEST(NumberConversionTest, signedParsersInEveryEncoding) {
    for (const SignedCase& c : signedCases) {
        forEachEncoding(c.text, [&](const String& text, const std::string& encoding) {
            const std::string context = "'" + utf8Of(text) + "' base " + std::to_string(c.base) +
                                        " in " + encoding;
            if (c.wholeOk) {
                EXPECT_EQ(parseInt(text, c.base), int32_t(c.value32)) << context;
                EXPECT_EQ(parseInt64(text, c.base), c.value64) << context;
            } else {
                expectParseError([&] { parseInt(text, c.base); }, context);
                expectParseError([&] { parseInt64(text, c.base); }, context);
            }
            EXPECT_EQ(parseIntDefault(text, -99, c.base), c.wholeOk ? int32_t(c.value32) : -99)
                << context;
            EXPECT_EQ(parseInt64Default(text, -99, c.base), c.wholeOk ? c.value64 : -99) << context;
            if (c.prefixOk) {
                int consumed = -1;
                EXPECT_EQ(parseIntPrefix(text, &consumed, c.base), int32_t(c.value32)) << context;
                EXPECT_EQ(consumed, c.consumed) << context;
                consumed = -1;
                EXPECT_EQ(parseInt64Prefix(text, &consumed, c.base), c.value64) << context;
                EXPECT_EQ(consumed, c.consumed) << context;
                // A null count pointer is accepted and does not change the parsed value.
                EXPECT_EQ(parseIntPrefix(text, nullptr, c.base), int32_t(c.value32)) << context;
            } else {
                int consumed = -1;
                expectParseError([&] { parseIntPrefix(text, &consumed, c.base); }, context);
                expectParseError([&] { parseInt64Prefix(text, &consumed, c.base); }, context);
                // consumed must still be -1, so a failed prefix parse leaves the count untouched.
                EXPECT_EQ(consumed, -1) << context << ": count stored on failure";
            }
        });
    }
}

// Laid out like SignedCase; value32 is narrowed with uint32_t before the comparison.
struct UnsignedCase {
    std::u32string text;
    int base;
    bool wholeOk;
    uint64_t value32;
    uint64_t value64;
    bool prefixOk;
    int consumed;
};

// 4294967296 wraps to 0 in 32 bits, and 18446744073709551615 keeps all-ones low 32 bits. 'z' is
// digit 35, which exists only from base 36 on, so base 35 rejects it. Signs make the parse fail.
const UnsignedCase unsignedCases[] = {
    {U"0", 10, true, 0, 0, true, 1},
    {U"42", 10, true, 42, 42, true, 2},
    {U"4294967295", 10, true, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 10},
    {U"4294967296", 10, true, 0, 0x100000000u, true, 10},
    {U"ffffffff", 16, true, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 8},
    {U"18446744073709551615", 10, true, 0xFFFFFFFFu, std::numeric_limits<uint64_t>::max(), true, 20},
    {U"18446744073709551616", 10, true, 0, 0, true, 20},
    {U"12a", 10, false, 12, 12, true, 2},
    {U"12a", 16, true, 298, 298, true, 3},
    // No sign is accepted.
    {U"-1", 10, false, 0, 0, false, 0},
    {U"+1", 10, false, 0, 0, false, 0},
    {U"", 10, false, 0, 0, false, 0},
    {U" 1", 10, false, 0, 0, false, 0},
    {U"z", 35, false, 0, 0, false, 0},
    {U"z", 36, true, 35, 35, true, 1},
};

TEST(NumberConversionTest, unsignedParsersInEveryEncoding) {
    for (const UnsignedCase& c : unsignedCases) {
        forEachEncoding(c.text, [&](const String& text, const std::string& encoding) {
            const std::string context = "'" + utf8Of(text) + "' base " + std::to_string(c.base) +
                                        " in " + encoding;
            if (c.wholeOk) {
                EXPECT_EQ(parseUnsigned(text, c.base), uint32_t(c.value32)) << context;
                EXPECT_EQ(parseUnsigned64(text, c.base), c.value64) << context;
            } else {
                expectParseError([&] { parseUnsigned(text, c.base); }, context);
                expectParseError([&] { parseUnsigned64(text, c.base); }, context);
            }
            if (c.prefixOk) {
                int consumed = -1;
                EXPECT_EQ(parseUnsignedPrefix(text, &consumed, c.base), uint32_t(c.value32)) << context;
                EXPECT_EQ(consumed, c.consumed) << context;
                consumed = -1;
                EXPECT_EQ(parseUnsigned64Prefix(text, &consumed, c.base), c.value64) << context;
                EXPECT_EQ(consumed, c.consumed) << context;
            } else {
                expectParseError([&] { parseUnsignedPrefix(text, nullptr, c.base); }, context);
                expectParseError([&] { parseUnsigned64Prefix(text, nullptr, c.base); }, context);
            }
        });
    }
}

TEST(NumberConversionTest, nullStringIsAnEmptyText) {
    // A null string fails like an empty text, and the Default parsers return their fallback for
    // it, as they do for "x".
    expectParseError([] { parseInt(String(null)); }, "parseInt");
    expectParseError([] { parseUnsigned64Prefix(String(null), nullptr); }, "parseUnsigned64Prefix");
    EXPECT_EQ(parseIntDefault(String(null), 5), 5);
    EXPECT_EQ(parseIntDefault(String("x"), 5), 5);
    EXPECT_EQ(parseInt64Default(String("12"), 5), 12);
}

// A substring views the middle of its parent's bytes: the digits behind it
// must not be read.
TEST(NumberConversionTest, parsersStopAtTheEndOfASubstring) {
    for (Encoding encoding : allEncodings) {
        const String whole = test::makeString(encoding, U"-1234567");
        // substring takes a begin and an end index. (0, 3) is "-12", so the parser must stop there
        // and not go on into "34567".
        const String head = whole->substring(0, 3);
        EXPECT_EQ(parseInt(head), -12) << encodingName(encoding);
        EXPECT_EQ(parseInt64(head), -12) << encodingName(encoding);
        int consumed = 0;
        // (1, 4) is "123": the prefix parse reads 3 characters and gets 123, not 1234567.
        EXPECT_EQ(parseUnsigned64Prefix(whole->substring(1, 4), &consumed), 123u);
        EXPECT_EQ(consumed, 3);
        EXPECT_TRUE(isDigitsOnly(whole->substring(1, 3)));
    }
}

// intToString must match std::to_string digit for digit, produce UTF-16 text and parse back to the
// same value, limits included.
TEST(NumberConversionTest, integersPrintAndParseBack) {
    const int32_t values32[] = {0, 1, -1, -5, 42, 1000000, kMax32, int32_t(kMin32)};
    for (int32_t value : values32) {
        const String text = intToString(value);
        EXPECT_EQ(utf8Of(text), std::to_string(value));
        EXPECT_EQ(text->getEncodingId(), ENCODING_UTF16);
        EXPECT_EQ(parseInt(text), value);
    }
    const int64_t values64[] = {0, -1, 4294967296LL, std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::min()};
    for (int64_t value : values64) {
        const String text = int64ToString(value);
        EXPECT_EQ(utf8Of(text), std::to_string(value));
        EXPECT_EQ(parseInt64(text), value);
    }
    EXPECT_EQ(utf8Of(intToString(-5)), "-5");
}

TEST(NumberConversionTest, isDigitsOnly) {
    // A null string is not digits only, but an empty one is.
    EXPECT_FALSE(isDigitsOnly(String(null)));
    EXPECT_TRUE(isDigitsOnly(String("")));
    const struct {
        std::u32string text;
        bool digitsOnly;
    } cases[] = {
        {U"0123456789", true}, {U"7", true},      {U"12a", false},     {U" 1", false},
        {U"-1", false},        {U"1.0", false},   {U"\uff11", false},  {U"\u0661", false},
        {U"1\u00e9", false},   {U"12\U00010348", false},
    };
    for (const auto& c : cases) {
        forEachEncoding(c.text, [&](const String& text, const std::string& encoding) {
            EXPECT_EQ(isDigitsOnly(text), c.digitsOnly) << utf8Of(text) << " in " << encoding;
        });
    }
}

// Objects with two boxed interfaces, to see which one each reader tries
// first. Each interface's getValue is given by its own base class.
struct BoxedInt : public IInt {
    // setValue returns its argument without storing it. Each getValue returns a fixed number, so
    // the result shows which interface a reader used: 1 for IInt, 7 for IInt64, 4.5 for IFloat,
    // 2.75 for IDouble.
    int32_t setValue(int32_t value) override { return value; }
    int32_t getValue() const override { return 1; }
};
struct BoxedInt64 : public IInt64 {
    int64_t setValue(int64_t value) override { return value; }
    int64_t getValue() const override { return 7; }
};
struct BoxedFloat : public IFloat {
    float setValue(float value) override { return value; }
    float getValue() const override { return 4.5f; }
};
struct BoxedDouble : public IDouble {
    double setValue(double value) override { return value; }
    double getValue() const override { return 2.75; }
};
class CIntAndDouble : public CObject, public BoxedInt, public BoxedDouble {};
class CInt64AndFloat : public CObject, public BoxedInt64, public BoxedFloat {};

TEST(NumberConversionTest, boxedReadersTryTheirInterfacesInOrder) {
    // Reading 2 from getInt64 means the 2.75 from IDouble was truncated, so IDouble was tried
    // before IInt; reading 1 from getInt means IInt came first.
    const P<IBase> intAndDouble = createObject<CIntAndDouble>(__FILE__, __LINE__);
    EXPECT_EQ(getInt(intAndDouble, 0), 1);       // IInt before IDouble
    EXPECT_EQ(getInt64(intAndDouble, 0), 2);     // IDouble before IInt
    EXPECT_EQ(getFloat(intAndDouble, 0), 2.75f); // IDouble before IInt
    EXPECT_EQ(getDouble(intAndDouble, 0), 2.75);
    // Neither object has an IBool, so getBool returns the default given.
    EXPECT_FALSE(getBool(intAndDouble, false));

    const P<IBase> int64AndFloat = createObject<CInt64AndFloat>(__FILE__, __LINE__);
    EXPECT_EQ(getInt(int64AndFloat, 0), 7);        // IInt64 before IFloat
    EXPECT_EQ(getInt64(int64AndFloat, 0), 7);
    EXPECT_EQ(getFloat(int64AndFloat, 0), 4.5f);   // IFloat before IInt64
    EXPECT_EQ(getDouble(int64AndFloat, 0), 4.5);   // IFloat before IInt64
}

TEST(NumberConversionTest, boxedValuesConvert) {
    const P<IBase> yes = createObject<CBool>(__FILE__, __LINE__, true);
    const P<IBase> five = createObject<CInt>(__FILE__, __LINE__, 5);
    const P<IBase> minusFive = createObject<CInt>(__FILE__, __LINE__, -5);
    // 2^53 + 1 = 9007199254740993 has no exact double or float value.
    const P<IBase> big = createObject<CInt64>(__FILE__, __LINE__, (int64_t(1) << 53) + 1);
    // 0x100000005 keeps 5 in its low 32 bits.
    const P<IBase> wide = createObject<CInt64>(__FILE__, __LINE__, int64_t(0x100000005));
    const P<IBase> twoNine = createObject<CDouble>(__FILE__, __LINE__, 2.9);
    const P<IBase> minusTwoNine = createObject<CDouble>(__FILE__, __LINE__, -2.9);
    const P<IBase> huge = createObject<CDouble>(__FILE__, __LINE__, 1e300);
    const P<IBase> notANumber = createObject<CDouble>(__FILE__, __LINE__, std::nan(""));
    const P<IBase> threeSeven = createObject<CFloat>(__FILE__, __LINE__, 3.75f);

    EXPECT_TRUE(getBool(yes, false));
    EXPECT_FALSE(getBool(five, false));
    EXPECT_TRUE(getBool(nullptr, true));

    EXPECT_EQ(getInt(five, 0), 5);
    EXPECT_EQ(getInt(wide, 0), 5);  // the low 32 bits
    // Floating values are truncated toward zero: 2.9 gives 2, -2.9 gives -2 and 3.75 gives 3.
    EXPECT_EQ(getInt(twoNine, 0), 2);
    EXPECT_EQ(getInt(minusTwoNine, 0), -2);
    EXPECT_EQ(getInt(threeSeven, 0), 3);
    // A boxed bool is not read as an int, so the default 77 comes back, as it does for null.
    EXPECT_EQ(getInt(yes, 77), 77);
    EXPECT_EQ(getInt(nullptr, 77), 77);
    // 1e300 clamps to the largest int32_t, while NaN gives 0 rather than the default 9.
    EXPECT_EQ(getInt(huge, 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(getInt(notANumber, 9), 0);

    EXPECT_EQ(getInt64(minusFive, 0), -5);
    EXPECT_EQ(getInt64(big, 0), (int64_t(1) << 53) + 1);
    EXPECT_EQ(getInt64(minusTwoNine, 0), -2);
    EXPECT_EQ(getInt64(threeSeven, 0), 3);
    EXPECT_EQ(getInt64(yes, -3), -3);

    EXPECT_EQ(getFloat(threeSeven, 0), 3.75f);
    // The double 2.9 narrowed to float equals the float literal 2.9f.
    EXPECT_EQ(getFloat(twoNine, 0), 2.9f);
    // 2^53 + 1 rounds to 2^53 in float as well as in double.
    EXPECT_EQ(getFloat(big, 0), 9007199254740992.0f);
    EXPECT_EQ(getFloat(minusFive, 0), -5.0f);
    EXPECT_EQ(getFloat(yes, 1.5f), 1.5f);

    EXPECT_EQ(getDouble(twoNine, 0), 2.9);
    EXPECT_EQ(getDouble(threeSeven, 0), 3.75);
    EXPECT_EQ(getDouble(big, 0), 9007199254740992.0);  // 2^53 + 1 rounds to even
    EXPECT_EQ(getDouble(minusFive, 0), -5.0);
    EXPECT_EQ(getDouble(nullptr, 0.5), 0.5);
}

} // namespace
} // namespace peru
