/*
 * Runs a table of names through translateUdfIdentifier and checks each result's length limit and
 * legal characters. For a translated name it also checks the layout: base, then "-" and eight
 * base-38 digits, then extension. The digits must equal hashUdfName of the original name modulo
 * kNumberModulus plus the attempt number. Further tests cover differing attempts, a case-blind
 * hash, and empty or missing names.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "disc_filesystems/iso/udfIdentifierTranslation.h"

namespace {

// 38^8 is about 4.35e12, so a hash reduced by this modulus, plus a small attempt number, still
// fits in eight digits.
constexpr uint64_t kNumberModulus = 3512479453907ULL;
// A digit's value is its position here: '0' is 0, 'A' is 10, '_' is 36 and '-' is 37.
const std::u16string kDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-";

std::u16string translate(const std::u16string& name, int32_t compression, int32_t number) {
    char16_t output[300];
    const int32_t length =
        translateUdfIdentifier(name.data(), static_cast<int32_t>(name.size()), compression, number, output);
    // The buffer of 300 units holds any result, since results stay within 254 units.
    return std::u16string(output, static_cast<size_t>(length));
}

// The value written by the eight base-38 digits after position `dash`.
uint64_t readDigits(const std::u16string& translated, size_t dash) {
    // For "abc-00000010.txt" with dash 3, the digits give 1·38 + 0 = 38.
    uint64_t value = 0;
    for (size_t i = dash + 1; i < dash + 9; ++i) {
        const size_t digit = kDigits.find(translated.at(i));
        EXPECT_NE(digit, std::u16string::npos);
        value = value * 38 + digit;
    }
    return value;
}

bool isLegal(char16_t c) {
    // Units below 32 and the nine listed characters are illegal.
    return c >= 32 && std::u16string(u"*/:;<>?\\|").find(c) == std::u16string::npos;
}

struct Case {
    const char* title;
    std::u16string name;
    int32_t compression;
    int32_t number;
    std::u16string expectedBase;       // before the "-", or the whole result without digits
    std::u16string expectedExtension;  // after the digits
    bool translated;
};

// The long cases end at the length limit: 113 + 9 + 5 = 127 at compression 16, 240 + 9 + 5 = 254
// at compression 8, and 0 + 9 + 118 = 127 when the extension gives way.
const Case kCases[] = {
    {"colon in the base", u"a:b.txt", 16, 0, u"a_b", u".txt", true},
    {"legal short name kept", u"holiday.jpg", 16, 0, u"holiday.jpg", u"", false},
    {"illegal extension replaced only", u"abc.t?t", 16, 0, u"abc.t_t", u"", false},
    {"attempt number forces translation", u"abc.txt", 16, 1, u"abc", u".txt", true},
    {"replacement runs collapse", u"a::<>b.t||x", 16, 0, u"a_b", u".t_x", true},
    {"own underscores kept", u"a:__b.txt", 16, 0, u"a___b", u".txt", true},
    {"leading dot starts no extension", u".a:b", 16, 0, u".a_b", u"", true},
    {"long name cut before the extension", std::u16string(195, u'x') + u".html", 16, 0,
     std::u16string(113, u'x'), u".html", true},
    {"long name with compression 8", std::u16string(295, u'x') + u".html", 8, 0, std::u16string(240, u'x'),
     u".html", true},
    {"long extension gives way", u"a." + std::u16string(200, u'e'), 16, 0, u"", u"." + std::u16string(117, u'e'),
     true},
};


// Readable test names and parameter texts: the case's title.
template <class Case>
std::string titleOf(const testing::TestParamInfo<Case>& info) {
    // googletest accepts only letters, digits and '_' in parameter names, so every other character
    // becomes '_'.
    std::string name;
    for (const char c : std::string(info.param.title))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// googletest prints a failing parameter with this, showing the title instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.title;
}

class UdfIdentifierTranslation : public testing::TestWithParam<Case> {};

TEST_P(UdfIdentifierTranslation, translatesAsRecorded) {
    const Case& c = GetParam();
    const std::u16string result = translate(c.name, c.compression, c.number);
    // Compression 16 allows 127 units and any other compression 254.
    EXPECT_LE(result.size(), c.compression == 16 ? 127u : 254u) << c.title;
    for (char16_t unit : result)
        EXPECT_TRUE(isLegal(unit)) << c.title;
    // An untranslated name is compared whole, with no digits to check.
    if (!c.translated) {
        EXPECT_EQ(result, c.expectedBase) << c.title;
        return;
    }
    // The 9 is the dash plus the eight digits.
    ASSERT_EQ(result.size(), c.expectedBase.size() + 9 + c.expectedExtension.size()) << c.title;
    EXPECT_EQ(result.substr(0, c.expectedBase.size()), c.expectedBase) << c.title;
    EXPECT_EQ(result[c.expectedBase.size()], u'-') << c.title;
    EXPECT_EQ(result.substr(c.expectedBase.size() + 9), c.expectedExtension) << c.title;
    const uint64_t hash = hashUdfName(c.name.data(), static_cast<int32_t>(c.name.size()));
    // The attempt number is added after the modulus, so attempt 1 is one more than attempt 0.
    EXPECT_EQ(readDigits(result, c.expectedBase.size()), hash % kNumberModulus + c.number) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Table, UdfIdentifierTranslation, testing::ValuesIn(kCases), titleOf<Case>);

TEST(UdfIdentifierTranslation, attemptsGiveDifferentNames) {
    const std::u16string name = std::u16string(300, u'q') + u".txt";
    // Different attempts must give different names, and the same attempt must give the same name
    // each time.
    EXPECT_NE(translate(name, 16, 1), translate(name, 16, 2));
    EXPECT_EQ(translate(name, 16, 1), translate(name, 16, 1));
}

TEST(UdfIdentifierTranslation, hashIgnoresCaseAndSeesLength) {
    const std::u16string lower = u"straße.txt";
    const std::u16string upper = u"STRAßE.TXT";
    EXPECT_EQ(hashUdfName(lower.data(), 10), hashUdfName(upper.data(), 10));
    EXPECT_NE(hashUdfName(lower.data(), 10), hashUdfName(lower.data(), 9));
    EXPECT_LT(hashUdfName(lower.data(), 10), 281539415903521ULL);
}

TEST(UdfIdentifierTranslation, emptyAndMissingNames) {
    char16_t output[300];
    // An empty or null name gives no output at attempt 0, but at attempt 1 it gives just the dash
    // and eight digits.
    EXPECT_EQ(translateUdfIdentifier(u"", 0, 16, 0, output), 0);
    EXPECT_EQ(translateUdfIdentifier(nullptr, 5, 16, 0, output), 0);
    EXPECT_EQ(translateUdfIdentifier(u"", 0, 16, 1, output), 9);
}

}  // namespace
