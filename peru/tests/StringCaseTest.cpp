// Case conversion of strings: toLowerCase and toUpperCase through the fixed
// Unicode case table, in every encoding and under every locale; a string
// that does not change comes back as itself.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localeTestSupport.h"
#include "peru/CString.h"
#include "peru/CStringSlice.h"
#include "peru/CUTF8String.h"
#include "peru/CWCharString.h"
#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::expectTerminated;
using test::expectText;
using test::forEachLocale;
using test::makeString;

// One row of the case table: the input text and the exact results toLowerCase and toUpperCase must
// give. The texts are UTF-32, so a row can be turned into a string of any encoding that can hold
// it.
struct CaseCase {
    std::u32string text;
    std::u32string lower;
    std::u32string upper;
};

// A row whose lower or upper text equals its input checks that the very same object comes back;
// any other row checks the mapped text. Rows with characters an encoding cannot store are skipped
// for that encoding, so the Cyrillic row, for instance, never runs as a Latin-1 string.
const CaseCase caseCases[] = {
    {U"abc", U"abc", U"ABC"},
    {U"aBc", U"abc", U"ABC"},
    {U"ABC", U"abc", U"ABC"},
    {U"", U"", U""},
    {U"0123 !?.,-_[]{}", U"0123 !?.,-_[]{}", U"0123 !?.,-_[]{}"},
    {U"photo.JPG", U"photo.jpg", U"PHOTO.JPG"},
    {U"\u00c4rger \u00fcber \u00d6l", U"\u00e4rger \u00fcber \u00f6l",
     U"\u00c4RGER \u00dcBER \u00d6L"},
    {U"\u00df", U"\u00df", U"\u00df"},             // ß has no one-character upper case
    {U"\u1e9e", U"\u00df", U"\u1e9e"},             // capital sharp s
    {U"\u00d7\u00f7", U"\u00d7\u00f7", U"\u00d7\u00f7"},
    {U"\u00ff", U"\u00ff", U"\u0178"},             // Ÿ lies outside Latin-1
    {U"\u00b5", U"\u00b5", U"\u039c"},             // micro sign to Greek capital mu
    {U"\u03a3\u03b1\u03c2", U"\u03c3\u03b1\u03c2", U"\u03a3\u0391\u03a3"},
    {U"\u0130\u0131", U"i\u0131", U"\u0130I"},     // dotted and dotless i, locale-free
    {U"\u041f\u0440\u0438\u0432\u0435\u0442", U"\u043f\u0440\u0438\u0432\u0435\u0442",
     U"\u041f\u0420\u0418\u0412\u0415\u0422"},
    {U"\u01c5", U"\u01c6", U"\u01c4"},             // title-case Dž
    {U"\u023a", U"\u2c65", U"\u023a"},             // two UTF-8 bytes become three
    {U"\u2c65", U"\u2c65", U"\u023a"},             // and three become two
    {U"\U00010400x\U00010428", U"\U00010428x\U00010428", U"\U00010400X\U00010400"},
    {U"\U0001F600\ue000\u4e2d", U"\U0001F600\ue000\u4e2d", U"\U0001F600\ue000\u4e2d"},
    {U"\U0010ffff", U"\U0010ffff", U"\U0010ffff"},
    {U"abcdefghijklmnopqrstuvwxyz\u00e0\u00e1\u00e2ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     U"abcdefghijklmnopqrstuvwxyz\u00e0\u00e1\u00e2abcdefghijklmnopqrstuvwxyz",
     U"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c0\u00c1\u00c2ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

// A mapped character that the string's encoding cannot store makes the
// result a UTF-8 string.
void expectConverted(const String& source, const P<IString>& result, Encoding encoding,
                     const std::u32string& text, const std::u32string& expected) {
    // This is an ASSERT rather than an EXPECT because the later checks dereference result, so a
    // null result must end this helper at once.
    ASSERT_TRUE(result);
    // Whether the text is unchanged is decided from the expected text. For "abc" under
    // toLowerCase, the source object itself must come back, not an equal copy, and pointer
    // equality checks that.
    if (expected == text) {
        EXPECT_EQ(result.get(), source.get()) << "an unchanged string is returned itself";
        return;
    }
    // A changed result must be a separate object, so the source string is never altered in place.
    EXPECT_NE(result.get(), source.get());
    expectText(*result, canHold(encoding, expected) ? encoding : Encoding::UTF8, expected);
    // Every converted result must be zero-terminated and non-null, whatever the source was.
    expectTerminated(*result);
    EXPECT_FALSE(result->isNull());
}

TEST(StringCaseTest, toLowerAndUpperCaseInEveryEncodingAndLocale) {
    forEachLocale([] {
        for (const CaseCase& c : caseCases) {
            for (Encoding encoding : allEncodings) {
                // Only the input text decides the skip. A mapped result may still fall outside the
                // encoding, and expectConverted checks the UTF-8 fallback for that case.
                if (!canHold(encoding, c.text)) continue;
                // The trace gives the encoding and the text length, which locate a failure inside
                // the three nested loops.
                SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " string of "
                                                << c.text.size() << " characters");
                const String string = makeString(encoding, c.text);
                // Both conversions read the same source string, so toLowerCase must leave it
                // intact for toUpperCase to read.
                expectConverted(string, string->toLowerCase(), encoding, c.text, c.lower);
                expectConverted(string, string->toUpperCase(), encoding, c.text, c.upper);
            }
        }
    });
}

TEST(StringCaseTest, latin1StringsWidenOnlyForCharactersLatin1CannotStore) {
    // In this text ß has no one-character upper case and ä maps within Latin-1, but ÿ upper-cases
    // to U+0178, which Latin-1 cannot store.
    const String string = makeString(Encoding::Latin1, U"Stra\u00dfe \u00e4\u00ff");
    const String lower = string->toLowerCase();
    // Every lower-case mapping here stays within Latin-1, so the result keeps the Latin-1 encoding
    // id.
    EXPECT_EQ(lower->getEncodingId(), ENCODING_LATIN1);
    const String upper = string->toUpperCase();
    // The one U+0178 moves the whole upper-cased result into UTF-8, while ß passes through
    // unchanged.
    expectText(*upper, Encoding::UTF8, U"STRA\u00dfE \u00c4\u0178");
    // Without ÿ, upper-casing stays in Latin-1, so a string is widened only when a mapped
    // character needs it.
    const String noY = makeString(Encoding::Latin1, U"\u00e4\u00df");
    expectText(*noY->toUpperCase(), Encoding::Latin1, U"\u00c4\u00df");
}

TEST(StringCaseTest, emptyAndNullStringsComeBackThemselves) {
    // These are the shared empty string and the null string of each encoding. None has a character
    // to change, so each must return itself from both conversions.
    IString* const strings[] = {getEmptyString(),     getNullString(),      getNullWCharString(),
                                getNullCPString(),    getNullLatin1String(), getNullUTF16String(),
                                getNullUTF32String()};
    for (IString* string : strings) {
        // The encoding id shows which of the seven shared strings failed.
        SCOPED_TRACE(string->getEncodingId());
        EXPECT_EQ(string->toLowerCase().get(), string);
        EXPECT_EQ(string->toUpperCase().get(), string);
    }
    // A String built from null still answers toUpperCase, and it answers with a null string.
    EXPECT_TRUE(String(null)->toUpperCase()->isNull());
}

TEST(StringCaseTest, theResultOfASliceIsANewZeroTerminatedString) {
    for (Encoding encoding : allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        // storage owns the bytes that wrapExactBytes points at, so it must outlive whole and every
        // slice taken from it.
        std::vector<unsigned char> storage;
        const String whole = test::wrapExactBytes(encoding, U"xAbCx", storage);
        // The static_cast relies on the wrapped string being a CString, which slice needs as its
        // parent.
        const CString* parent = static_cast<const CString*>(whole.get());
        // Characters 1 up to 4 of "xAbCx" give "AbC". The slice stops before the last x, so it is
        // not zero-terminated.
        const P<CStringSlice> slice =
            CStringSlice::slice(parent, parent->getPosition(1), parent->getPosition(4));
        ASSERT_FALSE(slice->isZeroTerminated());
        const P<IString> lower = slice->toLowerCase();
        // "AbC" lowered is "abc" in the slice's own encoding, because all three characters map
        // within every encoding.
        expectText(*lower, encoding, U"abc");
        expectTerminated(*lower);
        // From character 4 to the end the slice holds only "x", which lower-casing leaves alone.
        // The slice itself therefore comes back and stays unterminated.
        const P<IString> unchanged =
            CStringSlice::slice(parent, parent->getPosition(4), StringPos::END)->toLowerCase();
        EXPECT_FALSE(unchanged->isZeroTerminated()); // returned itself: still the slice
    }
}

TEST(StringCaseTest, undecodableBytesAreKeptAsTheyAre) {
    // Only A, the two-byte sequence and b are mappable here. The invalid bytes 0xFF and 0x80, and
    // the 0xE2 cut short by the length, must be copied unchanged.
    const unsigned char utf8[] = {'A', 0xFF, 0x80, 0xC3, 0x84, 'b', 0xE2, 0};
    // The length 7 leaves out the final 0, so the content ends with the truncated 0xE2.
    const String string(P<IString>(new CUTF8String(utf8, 7), adoptRef));
    const P<IString> lower = string->toLowerCase();
    const unsigned char expectedLower[] = {'a', 0xFF, 0x80, 0xC3, 0xA4, 'b', 0xE2};
    ASSERT_EQ(lower->getByteLength(), 7);
    const auto* bytes = static_cast<const unsigned char*>(lower->getData());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 7),
              std::vector<unsigned char>(expectedLower, expectedLower + 7));
    // Undecodable bytes are counted as characters in the same way before and after the conversion,
    // so the character count stays equal.
    EXPECT_EQ(lower->getLength(), string->getLength());

    // 0xD800 is a high surrogate followed by 'b' instead of a low one, and 0xDC00 is a low
    // surrogate with no high one before it. Both are unpaired and must survive as they are.
    const char16_t utf16[] = {u'A', 0xD800, u'b', 0xDC00, 0};
    // The 8 is a byte length: four 16-bit units, without the terminator.
    const String wide(P<IString>(new CWCharString(utf16, 8), adoptRef));
    const P<IString> upper = wide->toUpperCase();
    const auto* units = reinterpret_cast<const char16_t*>(upper->getData());
    ASSERT_EQ(upper->getByteLength(), 8);
    // Only 'b' changes, to 'B'; the unpaired surrogates keep their places.
    EXPECT_EQ(std::u16string(units, 4), std::u16string({u'A', 0xD800, u'B', 0xDC00}));
}

TEST(StringCaseTest, theCharacterCountStaysWhileTheByteCountMayChange) {
    // Each U+023A takes two UTF-8 bytes and Ä takes two, 6 in all. Lowered, U+2C65 takes three, so
    // the result has 3 + 3 + 2 = 8 bytes while the count stays 3.
    const String string = makeString(Encoding::UTF8, U"\u023a\u023a\u00c4");
    const P<IString> lower = string->toLowerCase();
    EXPECT_EQ(lower->getLength(), 3);
    EXPECT_EQ(string->getByteLength(), 6);
    EXPECT_EQ(lower->getByteLength(), 8);
}

} // namespace
} // namespace peru
