/*
 * Checks that a CEngineString built from 8-bit or UTF-16 text holds both a narrow and a wide form,
 * each ending in a terminator, with getLength counting UTF-16 code units. The narrow inputs run as
 * table cases covering explicit lengths, null text, multi-byte and four-byte UTF-8, a byte that
 * starts no UTF-8 sequence, and an embedded zero. The remaining tests cover wide input and lengths
 * that are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CEngineString.h"

namespace vlmx::engine {
namespace {

struct NarrowCase {
    const char* name;
    const char* text;
    int32_t length;
    std::string expectedText;
    std::u16string expectedWide;
};

// A length of -1 means read up to the terminator; any other value is a count of bytes, so a 3 can
// carry an embedded zero.
const NarrowCase kNarrowCases[] = {
    {"Ascii", "VIDEO_TS", -1, "VIDEO_TS", u"VIDEO_TS"},
    {"LengthCutsTheText", "abcdef", 3, "abc", u"abc"},
    {"EmptyByLength", "abc", 0, "", u""},
    {"NullTextIsEmpty", nullptr, -1, "", u""},
    {"Utf8", "K\xC3\xA4se \xE2\x82\xAC", -1, "K\xC3\xA4se \xE2\x82\xAC", u"K\u00e4se \u20ac"},
    {"SupplementaryCharacter", "\xF0\x9F\x8E\xB5", -1, "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
    // A byte that starts no UTF-8 sequence is its Windows-1252 character.
    {"Windows1252Fallback", "caf\xE9", -1, "caf\xE9", u"caf\u00e9"},
    {"EmbeddedZeroByLength", "a\0b", 3, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

void PrintTo(const NarrowCase& c, std::ostream* os) {
    *os << c.name;
}

class NarrowStringTest : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowStringTest, HoldsBothForms) {
    const NarrowCase& c = GetParam();
    CEngineString* string = CEngineString::fromText(c.text, c.length);
    ASSERT_NE(string, nullptr);
    // The comparison goes by size so it reaches past an embedded zero, and the next line checks
    // the terminator right after.
    EXPECT_EQ(std::string(string->getText(), c.expectedText.size()), c.expectedText);
    EXPECT_EQ(string->getText()[c.expectedText.size()], '\0');
    // For the four-byte character this is 2, since it becomes a surrogate pair in the wide form.
    EXPECT_EQ(string->getLength(), static_cast<int32_t>(c.expectedWide.size()));
    EXPECT_EQ(std::u16string(string->getWideText(), string->getLength()), c.expectedWide);
    EXPECT_EQ(string->getWideText()[string->getLength()], u'\0');
    string->Release();
}

INSTANTIATE_TEST_SUITE_P(Texts, NarrowStringTest, testing::ValuesIn(kNarrowCases),
                         [](const testing::TestParamInfo<NarrowCase>& info) { return info.param.name; });

TEST(CEngineStringTest, WideTextGetsItsUtf8Form) {
    CEngineString* string = CEngineString::fromWideText(u"D\u00fcsseldorf \U0001F3B5", -1);
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->getText(), "D\xC3\xBCsseldorf \xF0\x9F\x8E\xB5");
    // The 11 characters of "Düsseldorf " plus the surrogate pair for the supplementary character
    // give 11 + 2 = 13 code units.
    EXPECT_EQ(string->getLength(), 13);
    string->Release();
}

TEST(CEngineStringTest, WideLengthCountsCodeUnits) {
    CEngineString* string = CEngineString::fromWideText(u"abcdef", 2);
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->getText(), "ab");
    EXPECT_EQ(std::u16string(string->getWideText()), u"ab");
    string->Release();
}

// Lengths below the -1 marker, and a null text paired with a positive length, give null; null text
// with -1 gives an empty string instead.
TEST(CEngineStringTest, RefusesLengthsThatCannotBeRead) {
    EXPECT_EQ(CEngineString::fromText("abc", -2), nullptr);
    EXPECT_EQ(CEngineString::fromText(nullptr, 4), nullptr);
    EXPECT_EQ(CEngineString::fromWideText(u"abc", -5), nullptr);
    EXPECT_EQ(CEngineString::fromWideText(nullptr, 1), nullptr);
}

}  // namespace
}  // namespace vlmx::engine
