/*
 * Checks how CString_Impl keeps raw bytes and decodes them into UTF-16 wide text, with getLength
 * counting UTF-16 units. The parameter table shows the rules the decoder keeps. Code page 0 reads
 * UTF-8 but turns each byte that starts no valid sequence into its Windows-1252 character. 65001
 * and 1252 select those encodings, and text a given code page cannot convert falls back to code
 * page 0. Further tests cover length handling, building from wide text, and the interface query.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "disc_filesystems/engine/CString_Impl.h"

namespace {

// Bytes is a std::string so cases with embedded zeros keep them.
struct TextCase {
    const char* label;
    std::string bytes;
    int32_t codePage;
    std::u16string wide;
};

// Lets gtest print a case by its label instead of dumping bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.label;
}

class CStringImplTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CStringImplTest, KeepsTheBytesAndDecodesThemInTheCodePage) {
    const TextCase& c = GetParam();
    // The explicit length keeps embedded zeros, such as in EmbeddedZeroKept.
    auto* string = new CString_Impl(c.bytes.c_str(), c.codePage, static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(std::string(string->getText(), c.bytes.size()), c.bytes);
    EXPECT_EQ(std::u16string(string->getWideText(), c.wide.size()), c.wide);
    EXPECT_EQ(string->getLength(), static_cast<int32_t>(c.wide.size()));
    // Both buffers must be terminated just past their stored length.
    EXPECT_EQ(string->getText()[c.bytes.size()], '\0');
    EXPECT_EQ(string->getWideText()[c.wide.size()], u'\0');
    EXPECT_EQ(string->Release(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CStringImplTest,
    ::testing::Values(
        TextCase{"AsciiSystem", "README.TXT", 0, u"README.TXT"},
        TextCase{"Utf8System", "M\xC3\xBCller \xE2\x82\xAC", 0, u"M\u00FCller \u20AC"},
        TextCase{"SupplementaryPlane", "\xF0\x9F\x92\xBF", 0, u"\U0001F4BF"},
        // Bytes that start no UTF-8 sequence are their Windows-1252 characters.
        TextCase{"StrayLatin1Byte", "M\xFCller", 0, u"M\u00FCller"},
        TextCase{"Stray1252Punctuation", "\x80 \x93q\x94", 0, u"\u20AC \u201Cq\u201D"},
        TextCase{"TruncatedSequence", "a\xE2\x82", 0, u"a\u00E2\u201A"},
        TextCase{"OverlongSlash", "\xC0\xAF", 0, u"\u00C0\u00AF"},
        TextCase{"EncodedSurrogate", "\xED\xA0\x80", 0, u"\u00ED\u00A0\u20AC"},
        TextCase{"Utf8CodePage", "\xC3\xA9t\xC3\xA9", 65001, u"\u00E9t\u00E9"},
        TextCase{"Windows1252CodePage", "\xC3\xA9", 1252, u"\u00C3\u00A9"},
        TextCase{"UndefinedIn1252", "\x81\x8D", 1252, u"\u0081\u008D"},
        // Text the given code page cannot convert falls back to code page 0.
        TextCase{"Utf8FallsBack", "caf\xE9", 65001, u"caf\u00E9"},
        TextCase{"UnknownCodePageFallsBack", "\xC3\xA9", 932, u"\u00E9"},
        TextCase{"Empty", "", 65001, u""},
        TextCase{"EmbeddedZeroKept", std::string("a\0b", 3), 0, std::u16string(u"a\0b", 3)}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.label; });

// A length of -1 reads to the terminator, and 6 keeps only the first six bytes, giving "VOLUME" in
// both forms.
TEST(CStringImplLengthTest, MinusOneReadsUpToTheTerminatorAndACountCutsTheText) {
    auto* whole = new CString_Impl("VOLUME_1", 0, -1);
    EXPECT_STREQ(whole->getText(), "VOLUME_1");
    auto* part = new CString_Impl("VOLUME_1", 0, 6);
    EXPECT_STREQ(part->getText(), "VOLUME");
    EXPECT_EQ(std::u16string(part->getWideText()), u"VOLUME");
    whole->Release();
    part->Release();
}

// Null text with any length, a negative length other than -1, and a zero length all give the empty
// string.
TEST(CStringImplLengthTest, NullTextAndBadLengthsGiveTheEmptyString) {
    for (auto* string : {new CString_Impl(nullptr, 0, -1), new CString_Impl(nullptr, 0, 5),
                         new CString_Impl("abc", 0, -7), new CString_Impl("abc", 0, 0)}) {
        EXPECT_STREQ(string->getText(), "");
        EXPECT_EQ(string->getLength(), 0);
        EXPECT_EQ(string->getWideText()[0], u'\0');
        string->Release();
    }
}

TEST(CStringImplWideTest, FromWideKeepsTheUnitsAndGivesUtf8) {
    CString_Impl* string = CString_Impl::fromWide(u"Stra\u00DFe \U0001F4BF", -1);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(std::u16string(string->getWideText()), u"Stra\u00DFe \U0001F4BF");
    EXPECT_EQ(std::string(string->getText()), "Stra\xC3\x9F" "e \xF0\x9F\x92\xBF");
    // Length counts units: seven for "Straße " plus two for the surrogate pair gives 9.
    EXPECT_EQ(string->getLength(), 9);
    string->Release();
}

TEST(CStringImplWideTest, AnUnpairedSurrogateBecomesTheReplacementCharacterIn8Bit) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    CString_Impl* string = CString_Impl::fromWide(lone, -1);
    // The lone surrogate becomes U+FFFD in the 8-bit text. The wide text keeps all three units, so
    // the length is 3.
    EXPECT_EQ(std::string(string->getText()), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(string->getLength(), 3);
    string->Release();
}

// 10 is answered with the IString pointer and 11 is refused with a null output.
TEST(CStringImplQueryTest, AnswersTheStringIdOnly) {
    auto* string = new CString_Impl("x");
    void* out = nullptr;
    ASSERT_TRUE(string->QueryInterface(10, &out));
    EXPECT_EQ(out, static_cast<vlmx::IString*>(string));
    string->Release();
    EXPECT_FALSE(string->QueryInterface(11, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(string->Release(), 0);
}

}  // namespace
