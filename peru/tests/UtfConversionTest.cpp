// UTF-8 and UTF-16 conversions: single code points at the edges of each form,
// ill-formed input skipped without reading past the data, round trips of
// every code point through exact-size buffers, and whole-text conversions.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/textLength.h"
#include "peru/utfConversion.h"

namespace peru {
namespace {

// Exercises the per-point length functions, single-point encoders and decoders, the whole-text
// converters and textLength. Decoders take a code point by reference, a buffer, its length in
// bytes and an offset, and return the offset after the character, or -1 at the end or on bad
// arguments. Ill-formed bytes are stepped over, so callers loop until -1. Encoders return the new
// offset, or the given one unchanged when the point is invalid or does not fit. Buffers are
// allocated at exact size so any read past the data goes out of bounds. isSurrogate marks
// 0xD800–0xDFFF, which utf8Encode still writes but utf8Decode and utf16Encode refuse.
bool isSurrogate(int cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Both lengths are in bytes: UTF-16 gives 2 or 4, or 0 for surrogates, and both give 0 outside 0
// to 0x10FFFF.
struct LengthCase {
    int cp;
    int utf8;
    int utf16;
};

// The cases sit on each step of UTF-8 length: 0x7F/0x80, 0x7FF/0x800 and 0xFFFF/0x10000.
const LengthCase lengthCases[] = {
    {0, 1, 2},        {0x7F, 1, 2},     {0x80, 2, 2},      {0x7FF, 2, 2},
    {0x800, 3, 2},    {0xD7FF, 3, 2},   {0xD800, 3, 0},    {0xDFFF, 3, 0},
    {0xE000, 3, 2},   {0xFFFF, 3, 2},   {0x10000, 4, 4},   {0x10FFFF, 4, 4},
    {0x110000, 0, 0}, {-1, 0, 0},       {INT32_MIN, 0, 0}, {INT32_MAX, 0, 0},
};

TEST(UtfConversionTest, Lengths) {
    for (const LengthCase& c : lengthCases) {
        EXPECT_EQ(utf8Length(c.cp), c.utf8) << std::hex << c.cp;
        EXPECT_EQ(utf16Length(c.cp), c.utf16) << std::hex << c.cp;
    }
}

// Decodes all of the bytes, given in a buffer of exactly their size.
std::vector<int> decodeAllUtf8(const std::vector<uint8_t>& bytes) {
    // new char[0] is valid for empty input, and memcpy is skipped then because bytes.data() may be
    // null.
    std::unique_ptr<char[]> data(new char[bytes.size()]);
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
    std::vector<int> result;
    int cp = 0;
    int offset = 0;
    const int length = static_cast<int>(bytes.size());
    while ((offset = utf8Decode(cp, data.get(), length, offset)) != -1) result.push_back(cp);
    return result;
}

struct Utf8DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int> expected;
};

// Most ill-formed sequences are followed by an ASCII letter that must still decode, so the decoder
// resumes right after the bad bytes. "cut off before ASCII" shows that a truncated lead does not
// swallow the next byte.
const Utf8DecodeCase utf8DecodeCases[] = {
    {"four-byte U+1F600", {0xF0, 0x9F, 0x98, 0x80}, {0x1F600}},
    {"three-byte U+0900", {0xE0, 0xA4, 0x80}, {0x0900}},
    {"two-byte U+00E9", {0xC3, 0xA9}, {0xE9}},
    {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, {0x10FFFF}},
    {"lone continuation byte", {0x80, 'A'}, {'A'}},
    {"overlong C0", {0xC0, 0x80, 'A'}, {'A'}},
    {"overlong C1", {0xC1, 0xBF, 'B'}, {'B'}},
    {"overlong three-byte", {0xE0, 0x80, 0x80, 'C'}, {'C'}},
    {"overlong four-byte", {0xF0, 0x8F, 0xBF, 0xBF, 'D'}, {'D'}},
    {"encoded surrogate", {0xED, 0xA0, 0x80, 'E'}, {'E'}},
    {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80, 'F'}, {'F'}},
    {"lead bytes F5 to FF", {0xF5, 0xF8, 0xFE, 0xFF, 'G'}, {'G'}},
    {"cut off at the end", {'a', 0xE0, 0xA4}, {'a'}},
    {"cut off before ASCII", {0xE0, 0xA4, 'x'}, {'x'}},
    {"continuation after a complete sequence", {0xC3, 0xA9, 0xA9}, {0xE9}},
    {"zero byte is a character", {0x00, 'z'}, {0, 'z'}},
    {"empty", {}, {}},
};

TEST(UtfConversionTest, Utf8DecodeSkipsWhatIsNotWellFormed) {
    for (const Utf8DecodeCase& c : utf8DecodeCases) {
        EXPECT_EQ(decodeAllUtf8(c.bytes), c.expected) << c.name;
    }
}

TEST(UtfConversionTest, Utf8DecodeOffsets) {
    // The literal adds a terminating zero, but the length of 5 leaves it out.
    const char data[] = "\xF0\x9F\x98\x80" "A";
    int cp = -5;
    EXPECT_EQ(utf8Decode(cp, data, 5, 0), 4);
    EXPECT_EQ(cp, 0x1F600);
    EXPECT_EQ(utf8Decode(cp, data, 5, 1), 5);  // the continuation bytes are skipped
    EXPECT_EQ(cp, 'A');
    // Offsets at or past the length, a negative offset and a null buffer all give -1.
    EXPECT_EQ(utf8Decode(cp, data, 5, 5), -1);
    EXPECT_EQ(utf8Decode(cp, data, 5, 9), -1);
    EXPECT_EQ(utf8Decode(cp, data, 5, -1), -1);
    EXPECT_EQ(utf8Decode(cp, data, 3, 0), -1);  // the length cuts the sequence
    EXPECT_EQ(utf8Decode(cp, nullptr, 5, 0), -1);
}

TEST(UtfConversionTest, Utf16DecodeSkipsLoneSurrogates) {
    struct Case {
        const char* name;
        std::vector<char16_t> units;
        std::vector<int> expected;
    } const cases[] = {
        {"pair", {0xD83D, 0xDE00}, {0x1F600}},
        {"lone low surrogate", {0xDC00, u'A'}, {'A'}},
        {"high surrogate before a unit", {0xD800, u'B'}, {'B'}},
        {"high surrogate at the end", {u'C', 0xDBFF}, {'C'}},
        {"two high surrogates then low", {0xD800, 0xDBFF, 0xDFFF}, {0x10FFFF}},
        {"reversed pair", {0xDC00, 0xD800}, {}},
        {"plain units", {u'x', 0xFFFF, 0xE000}, {'x', 0xFFFF, 0xE000}},
    };
    for (const Case& c : cases) {
        // utf16Decode counts lengths and offsets in bytes, two per unit. The buffer has one spare
        // byte so the second loop can pass an odd length.
        const int byteLength = static_cast<int>(c.units.size() * 2);
        std::unique_ptr<char[]> data(new char[byteLength + 1]);
        std::memcpy(data.get(), c.units.data(), byteLength);
        std::vector<int> decoded;
        int cp = 0;
        int offset = 0;
        while ((offset = utf16Decode(cp, data.get(), byteLength, offset)) != -1)
            decoded.push_back(cp);
        EXPECT_EQ(decoded, c.expected) << c.name;
        // An odd trailing byte is no unit.
        int odd = 0;
        int count = 0;
        while ((odd = utf16Decode(cp, data.get(), byteLength + 1, odd)) != -1) ++count;
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
    }
    int cp = 0;
    const char16_t unit = u'q';
    // A negative offset, a length shorter than one unit and a null buffer give -1.
    EXPECT_EQ(utf16Decode(cp, &unit, 2, -2), -1);
    EXPECT_EQ(utf16Decode(cp, &unit, 1, 0), -1);
    EXPECT_EQ(utf16Decode(cp, nullptr, 2, 0), -1);
}

// The buffer starts as 0x55 so the loop below can check that no refused call wrote anything.
// Refusals include offsets where the encoding would end past 8: 0x10000 needs 4 bytes at offset 5,
// ending at 9.
TEST(UtfConversionTest, EncodersWriteNothingThatDoesNotFitOrIsInvalid) {
    char bytes[8];
    std::memset(bytes, 0x55, sizeof bytes);
    EXPECT_EQ(utf16Encode(0xD800, bytes, 8, 0), 0);
    EXPECT_EQ(utf16Encode(0xDFFF, bytes, 8, 2), 2);
    EXPECT_EQ(utf16Encode(0x110000, bytes, 8, 0), 0);
    EXPECT_EQ(utf16Encode(-1, bytes, 8, 0), 0);
    EXPECT_EQ(utf16Encode(0x10000, bytes, 8, 5), 5);
    EXPECT_EQ(utf16Encode('a', bytes, 8, -2), -2);
    EXPECT_EQ(utf8Encode(0x110000, bytes, 8, 0), 0);
    EXPECT_EQ(utf8Encode(-1, bytes, 8, 0), 0);
    EXPECT_EQ(utf8Encode(0x800, bytes, 8, 6), 6);
    EXPECT_EQ(utf8Encode('a', bytes, 8, -1), -1);
    for (char byte : bytes) EXPECT_EQ(byte, 0x55);
    // Offset 4 plus 4 bytes ends exactly at 8, so the pair fits. The units are read back through
    // memcpy because bytes has no char16_t alignment.
    EXPECT_EQ(utf16Encode(0x1F600, bytes, 8, 4), 8);
    char16_t pair[2];
    std::memcpy(pair, bytes + 4, 4);
    EXPECT_EQ(pair[0], 0xD83D);
    EXPECT_EQ(pair[1], 0xDE00);
}

// Every code point through a buffer of exactly its size, and one byte short.
TEST(UtfConversionTest, EveryCodePointRoundTripsThroughExactBuffers) {
    // Encodings go to offset 1, so byte 0 and the byte after the exact size stay UNTOUCHED as
    // guards; at most 4 bytes plus two guards fit in 6.
    constexpr uint8_t UNTOUCHED = 0xA5;
    for (int cp = 0; cp <= 0x10FFFF; ++cp) {
        uint8_t buffer[6];
        const int size8 = utf8Length(cp);
        std::memset(buffer, UNTOUCHED, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        // One byte short must write nothing and return 0. For surrogates utf8Encode still writes
        // its three bytes, which utf8Decode then refuses.
        ASSERT_EQ(utf8Encode(cp, text, size8 - 1, 0), 0) << cp;
        ASSERT_EQ(buffer[0], UNTOUCHED) << cp;
        ASSERT_EQ(utf8Encode(cp, text + 1, size8, 0), size8) << cp;
        ASSERT_EQ(buffer[0], UNTOUCHED) << cp;
        ASSERT_EQ(buffer[size8 + 1], UNTOUCHED) << cp;
        int decoded = -1;
        if (isSurrogate(cp)) {
            ASSERT_EQ(utf8Decode(decoded, text + 1, size8, 0), -1) << cp;
        } else {
            ASSERT_EQ(utf8Decode(decoded, text + 1, size8, 0), size8) << cp;
            ASSERT_EQ(decoded, cp);
        }

        const int size16 = utf16Length(cp);
        std::memset(buffer, UNTOUCHED, sizeof buffer);
        if (isSurrogate(cp)) {
            // Surrogates have utf16Length 0; they are only checked for refusal and skip the rest.
            ASSERT_EQ(utf16Encode(cp, buffer, 6, 0), 0) << cp;
            ASSERT_EQ(buffer[0], UNTOUCHED) << cp;
            continue;
        }
        ASSERT_EQ(utf16Encode(cp, buffer + 1, size16 - 1, 0), 0) << cp;
        ASSERT_EQ(buffer[1], UNTOUCHED) << cp;
        ASSERT_EQ(utf16Encode(cp, buffer + 1, size16, 0), size16) << cp;
        ASSERT_EQ(buffer[size16 + 1], UNTOUCHED) << cp;
        decoded = -1;
        ASSERT_EQ(utf16Decode(decoded, buffer + 1, size16, 0), size16) << cp;
        ASSERT_EQ(decoded, cp);
    }
}

TEST(UtfConversionTest, WholeTextsOfEveryCodePointRoundTrip) {
    std::u16string wide;
    std::string narrow;
    // Starts at 1 so no zero unit ends the zero-terminated input of utf8ToUtf16 or the std-string
    // conversions early.
    for (int cp = 1; cp <= 0x10FFFF; ++cp) {
        if (isSurrogate(cp)) continue;
        char16_t units[2];
        // utf16Encode returns the bytes written, so bytes / 2 is 1 or 2 units.
        const int bytes = utf16Encode(cp, units, 4, 0);
        wide.append(units, bytes / 2);
        char utf8[4];
        narrow.append(utf8, utf8Encode(cp, utf8, 4, 0));
    }
    int length = -1;
    // The converters return a new[] array for the caller to delete, zero-terminated one past the
    // reported length. The UTF-16 length is in bytes.
    char* converted = utf16ToUtf8(wide.data(), static_cast<int>(wide.size() * 2), &length);
    ASSERT_EQ(length, static_cast<int>(narrow.size()));
    EXPECT_EQ(std::memcmp(converted, narrow.data(), narrow.size()), 0);
    EXPECT_EQ(converted[length], 0);
    delete[] converted;

    int byteLength = -1;
    char16_t* back = utf8ToUtf16(narrow.c_str(), -1, &byteLength);
    ASSERT_EQ(byteLength, static_cast<int>(wide.size() * 2));
    EXPECT_EQ(std::u16string(back, byteLength / 2), wide);
    EXPECT_EQ(back[byteLength / 2], 0);
    delete[] back;

    EXPECT_EQ(wstringToUtf8(wide), narrow);
    EXPECT_EQ(utf8ToWstring(narrow), wide);
}

TEST(UtfConversionTest, WholeTextConversions) {
    int length = -1;
    // A length of -1 reads up to the zero unit; 7 is 1 + 2 + 4 bytes.
    char* utf8 = utf16ToUtf8(u"A\u00E9\U0001F600", -1, &length);
    EXPECT_EQ(length, 7);
    EXPECT_STREQ(utf8, "A\xC3\xA9\xF0\x9F\x98\x80");
    delete[] utf8;

    const char16_t withLoneSurrogate[] = {u'a', 0xDC00, u'b', 0xD800};
    // Lone surrogates are dropped anywhere, including a high one at the very end.
    utf8 = utf16ToUtf8(withLoneSurrogate, 8, &length);
    EXPECT_STREQ(utf8, "ab");
    EXPECT_EQ(length, 2);
    delete[] utf8;

    // The length is in bytes, so 4 covers two units.
    utf8 = utf16ToUtf8(u"abc", 4, nullptr);  // only the first two units
    EXPECT_STREQ(utf8, "ab");
    delete[] utf8;

    // A null text gives an empty zero-terminated result, not null, whether the length is -1 or
    // positive.
    utf8 = utf16ToUtf8(nullptr, -1, &length);
    EXPECT_STREQ(utf8, "");
    EXPECT_EQ(length, 0);
    delete[] utf8;

    int byteLength = -1;
    // C0 80 is overlong and skipped; 6 bytes are three units.
    char16_t* wide = utf8ToUtf16("x\xC0\x80y\xE2\x82\xAC", -1, &byteLength);
    EXPECT_EQ(std::u16string(wide), u"xy\u20AC");
    EXPECT_EQ(byteLength, 6);
    delete[] wide;

    wide = utf8ToUtf16("abc", 2, &byteLength);
    EXPECT_EQ(std::u16string(wide), u"ab");
    EXPECT_EQ(byteLength, 4);
    delete[] wide;

    wide = utf8ToUtf16(nullptr, 5, &byteLength);
    EXPECT_EQ(std::u16string(wide), u"");
    EXPECT_EQ(byteLength, 0);
    delete[] wide;
}

TEST(UtfConversionTest, StandardStringsEndAtTheFirstZero) {
    // Unlike the explicit lengths above, the std-string overloads stop at an embedded zero.
    EXPECT_EQ(wstringToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(utf8ToWstring(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(wstringToUtf8(u"\u00FC\u00DF"), "\xC3\xBC\xC3\x9F");
    EXPECT_EQ(utf8ToWstring("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(wstringToUtf8(u""), "");
}

TEST(UtfConversionTest, TextLength) {
    // textLength counts bytes, not characters: "abc" plus a two-byte é gives 5, and null gives 0.
    EXPECT_EQ(textLength("abc\xC3\xA9"), 5);
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength(nullptr), 0);
}

} // namespace
} // namespace peru
