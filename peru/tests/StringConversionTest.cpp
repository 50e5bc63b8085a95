/*
 * Checks how converting between string encodings and classes behaves: a conversion returns the
 * same object when the string is already in the wanted form and builds a new one otherwise. Null
 * input gives back the shared null string, while empty input gives a new empty string. The
 * raw-text constructors, copies that stop at a NUL, and wrap and adopt are covered too; wrap
 * points at the caller's buffer. characters reads a result back as code points through charAt, and
 * className compares dynamic classes by their typeid names.
 */
#include <gtest/gtest.h>

#include <string>

#include "peru/CString.h"
#include "peru/CUTF16String.h"
#include "peru/CWCharString.h"
#include "peru/ICharEncoding.h"
#include "peru/String.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

std::u32string characters(const String& string) {
    std::u32string text;
    // Reads one code point per character index, so a character above U+FFFF compares as a single
    // char32_t, as the U+1F600 case needs.
    for (int i = 0; i < string->getLength(); ++i) text.push_back(static_cast<char32_t>(string->charAt(i)));
    return text;
}

const char* className(const String& string) {
    // Dereferences the pointer so typeid yields the dynamic class; a null pointer here would throw
    // std::bad_typeid.
    return typeid(*string.get()).name();
}

TEST(StringConversion, WideLiteralPassesToWCharStringUnchanged) {
    const String wide(u"wide literal");
    EXPECT_EQ(wide.get(), toWCharString(wide).get());
    EXPECT_EQ(wide.get(), toUTF16String(wide).get());
}

TEST(StringConversion, UTF8BecomesANewWCharString) {
    const String utf8 = stringFromUTF8("na\xC3\xAFve");
    const String wide = toWCharString(utf8);
    EXPECT_NE(utf8.get(), wide.get());
    EXPECT_EQ(ENCODING_UTF16, wide->getEncodingId());
    EXPECT_STREQ(typeid(CWCharString).name(), className(wide));
    EXPECT_EQ(U"naïve", characters(wide));
    // Same encoding as the CWCharString result above, but this conversion gives a different class.
    EXPECT_STREQ(typeid(CUTF16String).name(), className(toUTF16String(utf8)));
}

TEST(StringConversion, SliceGetsATerminatedCopyOnlyWhenTheTerminatorIsWanted) {
    const String text("code page text");
    const String slice(text->substring(0, 4));
    ASSERT_FALSE(slice->isZeroTerminated());
    const String terminated = toCPString(slice);
    EXPECT_NE(slice.get(), terminated.get());
    EXPECT_TRUE(terminated->isZeroTerminated());
    EXPECT_EQ(std::string("code"), static_cast<const char*>(terminated.getData()));
    // The slice is already code page encoded, so converting the encoding alone returns it, with or
    // without a terminator.
    EXPECT_EQ(slice.get(), toCPEncoding(slice).get());
}

TEST(StringConversion, NullStaysNullEmptyStaysEmpty) {
    const String nullWide(static_cast<const char16_t*>(nullptr));
    const String converted = toUTF8String(nullWide);
    EXPECT_TRUE(converted->isNull());
    EXPECT_EQ(getNullString(), converted.get());

    const String emptyWide = stringFromWChar(u"", -1);
    const String emptyUTF8 = toUTF8String(emptyWide);
    EXPECT_FALSE(emptyUTF8->isNull());
    EXPECT_TRUE(emptyUTF8->isEmpty());
    EXPECT_NE(emptyWide.get(), emptyUTF8.get());
}

TEST(StringConversion, UnrepresentableCharacters) {
    const uint32_t euro[] = {0x20AC, 0};
    const String latin1 = toLatin1String(String(euro));
    // € has no Latin-1 form and turns into '?'.
    EXPECT_EQ(U"?", characters(latin1));
    // The code page is UTF-8 here and keeps characters above U+FFFF.
    const uint32_t smile[] = {'a', 0x1F600, 0};
    const String codePage = toCPString(String(smile));
    EXPECT_EQ(U"a\U0001F600", characters(codePage));
    EXPECT_EQ(std::string("a\xF0\x9F\x98\x80"), static_cast<const char*>(codePage.getData()));
}

TEST(StringConversion, RawTextConstructors) {
    struct Case {
        const char* name;
        String string;
        bool isNull;
        int length;
        int byteLength;
        int32_t encoding;
    };
    const uint32_t utf32[] = {0x41, 0x1F600};
    // The counted rows copy only the given units and still end zero-terminated: "\xE4x" with 1
    // keeps ä alone, four UTF-16 bytes give two characters, and two UTF-32 units give eight bytes.
    const Case cases[] = {
        {"wchar null", stringFromWChar(nullptr), true, 0, 0, ENCODING_UTF16},
        {"wchar empty", stringFromWChar(u"", -1), false, 0, 0, ENCODING_UTF16},
        {"utf32 counted", stringFromUTF32(utf32, 2), false, 2, 8, ENCODING_UTF32},
        {"utf8 null", stringFromUTF8(nullptr), true, 0, 0, ENCODING_UTF8},
        {"cp null", stringFromCP(nullptr), true, 0, 0, ENCODING_CODE_PAGE},
        {"latin1 null", stringFromLatin1(nullptr), true, 0, 0, ENCODING_LATIN1},
        {"utf16 null", stringFromUTF16(nullptr), true, 0, 0, ENCODING_UTF16},
        {"utf32 null", stringFromUTF32(nullptr), true, 0, 0, ENCODING_UTF32},
        {"latin1 counted", stringFromLatin1("\xE4x", 1), false, 1, 1, ENCODING_LATIN1},
        {"utf16 bytes", stringFromUTF16("a\0b\0", 4), false, 2, 4, ENCODING_UTF16},
        {"cp utf8", stringFromCP("\xC3\xA9t\xE9"), false, 3, 4, ENCODING_CODE_PAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.isNull, c.string->isNull());
        EXPECT_EQ(c.length, c.string->getLength());
        EXPECT_EQ(c.byteLength, c.string->getByteLength());
        EXPECT_EQ(c.encoding, c.string->getEncodingId());
        EXPECT_TRUE(c.string->isZeroTerminated());
    }
}

TEST(StringConversion, WideCopiesFromUTF8EndAtTheFirstNul) {
    // The count of 3 covers A, NUL and B, yet the copy stops at the NUL.
    const String wide = wcharStringFromUTF8("A\0B", 3);
    EXPECT_EQ(U"A", characters(wide));
    // Unlike stringFromUTF8(nullptr), this gives a string that is not null.
    EXPECT_FALSE(wcharStringFromUTF8(nullptr)->isNull());
    EXPECT_EQ(U"xy", characters(wcharStringFromUTF16("x\0y\0", 4)));
}

TEST(StringConversion, WrapAndAdoptDoNotCopy) {
    const char16_t text[] = u"wrapped";
    const String wrapped = wrapWCharString(text, 4);
    EXPECT_EQ(static_cast<const void*>(text), wrapped.getData());
    EXPECT_EQ(4, wrapped->getLength());
    // The view ends at index 4 inside "wrapped", where the next unit is 'p', so no terminator
    // follows it.
    EXPECT_FALSE(wrapped->isZeroTerminated());

    // Allocated with new[] and not freed by the test.
    char16_t* wide = new char16_t[3]{u'o', u'k', 0};
    EXPECT_EQ(U"ok", characters(adoptWCharString(wide)));
    char* utf8 = new char[4]{'\xC3', '\xA4', 'b', 0};
    EXPECT_EQ(U"äb", characters(adoptUTF8String(utf8)));
}

TEST(StringConversion, EncodingFormsShareOrConvert) {
    const String text = stringFromUTF8("shared");
    EXPECT_EQ(text.get(), toUTF8Encoding(text).get());
    const String utf32 = toUTF32Encoding(text);
    EXPECT_EQ(ENCODING_UTF32, utf32->getEncodingId());
    // Six characters at four bytes each.
    EXPECT_EQ(24, utf32->getByteLength());
    EXPECT_EQ(utf32.get(), toUTF32Encoding(utf32).get());
}

} // namespace
} // namespace peru
