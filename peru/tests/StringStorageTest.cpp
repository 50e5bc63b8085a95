/*
 * Covers how strings are stored and decoded. It checks what CString and its encoding-specific
 * forms report for length, byte length, zero termination and hash, and when a buffer is copied,
 * wrapped or adopted. It also checks how slices share and keep alive their parent's bytes, what
 * re-encoding drops or replaces, and how CStringCursor steps forward, backward and by seeking.
 * readForward and readBackward drain a cursor into code points. inEncoding builds any text through
 * UTF-32 and then converts it, and CursorTest repeats the cursor checks for each of three
 * conversion functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/CCPString.h"
#include "peru/CLatin1String.h"
#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/CStringSlice.h"
#include "peru/CUTF32String.h"
#include "peru/CUTF8CharEncoding.h"
#include "peru/CUTF8String.h"
#include "peru/CWCharString.h"
#include "peru/String.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

// The cursor starts at the beginning and reads forward; next returns false once no character is
// left.
std::u32string readForward(const String& string) {
    std::u32string characters;
    CStringCursor cursor;
    cursor.initString(string);
    uint32_t c = 0;
    while (cursor.next(c)) characters.push_back(static_cast<char32_t>(c));
    return characters;
}

std::u32string readBackward(const String& string) {
    std::u32string characters;
    CStringCursor cursor;
    // Starting at END with false reads backward, so characters come out in reverse order.
    cursor.initString(string, StringPos::END, false);
    uint32_t c = 0;
    while (cursor.next(c)) characters.push_back(static_cast<char32_t>(c));
    return characters;
}

// A text longer than one cursor block, with characters of every UTF-8 size.
const std::u32string mixedText = U"Aé€😀 long enough to need two blocks: ÿ𝄞z";

// The text is copied into uint32_t units because stringFromUTF32 takes uint32_t pointers, and
// char32_t is a distinct type.
String inEncoding(const std::u32string& text, String (*convert)(const String&)) {
    std::vector<uint32_t> units(text.begin(), text.end());
    return convert(stringFromUTF32(units.data(), static_cast<int>(units.size())));
}

// Each encoding's empty string has length 0, byte length 0 and hash 0, counts as zero-terminated
// and is not null.
TEST(StringStorage, EmptyTextInEveryEncoding) {
    const String empties[] = {
        stringFromCP("", 0), stringFromUTF8("", 0), stringFromWChar(u"", 0),
        stringFromUTF32(reinterpret_cast<const uint32_t*>(U""), 0), stringFromLatin1("", 0)};
    for (const String& empty : empties) {
        EXPECT_EQ(0, empty->getLength());
        EXPECT_EQ(0, empty->getByteLength());
        EXPECT_TRUE(empty->isZeroTerminated());
        EXPECT_FALSE(empty->isNull());
        EXPECT_EQ(0, empty->hashCode());
    }
}

// A count of -1 measures up to the terminator: 3 UTF-16 units, 6 bytes. Wrapping 2 of them is not
// zero-terminated, since the unit after them is 'c'. A copy gets its own buffer with a terminator.
// Narrow text counts 0xE9 as one Latin-1 character.
TEST(StringStorage, MeasuredTextIsZeroTerminatedCountedTextOnlyWhenCopied) {
    const char16_t text[] = u"abc";
    CString measured(text, -1, CString::wrap);
    EXPECT_EQ(3, measured.getLength());
    EXPECT_EQ(6, measured.getByteLength());
    EXPECT_TRUE(measured.isZeroTerminated());
    CString counted(text, 2, CString::wrap);
    EXPECT_EQ(2, counted.getLength());
    EXPECT_FALSE(counted.isZeroTerminated());
    CString copied(text, 2, CString::copy);
    EXPECT_TRUE(copied.isZeroTerminated());
    EXPECT_NE(static_cast<const void*>(text), copied.getData());

    CString latin1("h\xE9llo", -1, CString::wrap);
    EXPECT_EQ(5, latin1.getLength());
    EXPECT_TRUE(latin1.isZeroTerminated());
    CString latin1Counted("h\xE9llo", 3, CString::wrap);
    EXPECT_EQ(3, latin1Counted.getLength());
    EXPECT_FALSE(latin1Counted.isZeroTerminated());
}

// The string takes the buffer itself: its data pointer is the allocation, with no copy made.
TEST(StringStorage, AdoptedBufferIsOwnedAndFreed) {
    char* buffer = new char[4]{'a', 'b', 'c', 0};
    const String adopted = adoptCPString(buffer);
    EXPECT_EQ(static_cast<const void*>(buffer), adopted.getData());
    EXPECT_EQ(3, adopted->getLength());
}  // ASan reports a leak or a mismatched free if ownership is wrong

// Only 4 of the bytes are wrapped, and the byte after them in the source is a space. The copy has
// its own buffer, keeps the count and UTF-8 encoding, and writes a zero after the 4 bytes.
TEST(StringStorage, CopyConstructorCopiesBytesEncodingAndCount) {
    const char text[] = "copy me";
    CUTF8String original(reinterpret_cast<const unsigned char*>(text), 4, -1, CString::wrap);
    CString copy(original);
    EXPECT_NE(original.getData(), copy.getData());
    EXPECT_EQ(4, copy.getLength());
    EXPECT_EQ(4, copy.getByteLength());
    EXPECT_TRUE(copy.isZeroTerminated());
    EXPECT_EQ(ENCODING_UTF8, copy.getEncodingId());
    EXPECT_EQ(0, static_cast<const char*>(copy.getData())[4]);
}

// After slicing, the parent has two references: the local P and the slice. Once the local one is
// dropped, the slice still reads the parent's 11 bytes from the same pointer. It does not report
// them as zero-terminated.
TEST(StringStorage, WholeSliceKeepsItsParentAlive) {
    P<CString> parent = CString::create(__FILE__, __LINE__, "parent text", -1, -1, true,
                                        getUTF8CharEncoding().get(), CString::copy);
    const void* parentData = parent->getData();
    P<CStringSlice> slice = CStringSlice::slice(parent.get(), StringPos::BEGIN, StringPos::END);
    EXPECT_EQ(2, parent->getRefCount());
    parent = nullptr;  // the slice now holds the only reference
    EXPECT_EQ(11, slice->getLength());
    EXPECT_EQ(11, slice->getByteLength());
    EXPECT_FALSE(slice->isZeroTerminated());
    EXPECT_EQ(parentData, slice->getData());
    EXPECT_EQ(U"parent text", readForward(String(slice)));
}

// Slice positions are relative to the sliced string. The outer slice spans "bcde", and the inner
// one from its character 1 to END is "cde", still readable after the outer slice is released.
TEST(StringStorage, SliceOfSliceViewsTheSameBytes) {
    const String text("abcdef");
    const auto* string = static_cast<const CString*>(text.get());
    P<CStringSlice> outer = CStringSlice::slice(string, StringPos(1, 1), StringPos(5, 5));
    P<CStringSlice> inner = CStringSlice::slice(outer.get(), StringPos(1, 1), StringPos::END);
    outer = nullptr;
    EXPECT_EQ(U"cde", readForward(String(inner)));
}

TEST(StringStorage, ReEncodingLeavesOutWhatTheTargetCannotStore) {
    const String source = inEncoding(U"a\U0001F600b", &toUTF32Encoding);
    // Latin-1 stores "?" for everything above U+00FF.
    P<CLatin1String> latin1 = CLatin1String::create(__FILE__, __LINE__, source.get());
    EXPECT_EQ(U"a?b", readForward(String(latin1)));
    // UTF-16 keeps it as a surrogate pair of four bytes.
    P<CWCharString> wide = CWCharString::create(__FILE__, __LINE__, source.get());
    // The result holds 3 characters in 8 bytes: 2 for each BMP letter and 4 for the surrogate
    // pair.
    EXPECT_EQ(3, wide->getLength());
    EXPECT_EQ(8, wide->getByteLength());
    // A lone surrogate code point cannot be stored in UTF-16 and is dropped.
    const uint32_t withSurrogate[] = {'x', 0xD800, 'y', 0};
    P<CWCharString> dropped =
        CWCharString::create(__FILE__, __LINE__, String(withSurrogate).get());
    EXPECT_EQ(2, dropped->getLength());
    EXPECT_EQ(U"xy", readForward(String(dropped)));
}

// The hash depends only on the characters, not the encoding, and a different spelling gives a
// different value.
TEST(StringStorage, SameTextHashesAlikeInEveryEncoding) {
    const std::u32string text = U"Grüße, ÿ!";
    const String forms[] = {inEncoding(text, &toCPEncoding), inEncoding(text, &toUTF8Encoding),
                            inEncoding(text, &toWCharEncoding), inEncoding(text, &toUTF32Encoding),
                            inEncoding(text, &toLatin1Encoding)};
    const int32_t expected = forms[0]->hashCode();
    EXPECT_GT(expected, 0);
    for (const String& form : forms) EXPECT_EQ(expected, form->hashCode());
    EXPECT_NE(expected, String("Grüsse")->hashCode());
}

// Recomputes the hash as shift left 3, XOR shift right 2, XOR the character, masked to 31 bits so
// the result stays non-negative. The text is ASCII, so the char value equals the code point.
TEST(StringStorage, HashCodeFollowsTheShiftAndXorRule) {
    uint32_t hash = 0;
    for (char c : std::string("hash me")) {
        hash = ((hash << 3) ^ (hash >> 2) ^ static_cast<uint32_t>(c)) & 0x7FFFFFFFu;
    }
    EXPECT_EQ(static_cast<int32_t>(hash), String("hash me")->hashCode());
}

// The names follow the order of the three conversion functions in INSTANTIATE_TEST_SUITE_P,
// indexed by the parameter's position.
std::string cursorEncodingName(const ::testing::TestParamInfo<String (*)(const String&)>& info) {
    static const char* const names[] = {"UTF8", "UTF16", "UTF32"};
    return names[info.index];
}

class CursorTest : public ::testing::TestWithParam<String (*)(const String&)> {};

TEST_P(CursorTest, ReadsForwardAndBackwardAcrossBlocks) {
    const String text = inEncoding(mixedText, GetParam());
    EXPECT_EQ(mixedText, readForward(text));
    EXPECT_EQ(std::u32string(mixedText.rbegin(), mixedText.rend()), readBackward(text));
}

// After each next, position() reports the character just returned: its charIndex equals the count
// read before it, and its position equals getPosition for that index.
TEST_P(CursorTest, PositionsMatchIndexAndByteOffset) {
    const String text = inEncoding(mixedText, GetParam());
    CStringCursor cursor;
    cursor.initString(text);
    std::vector<StringPos> positions;
    uint32_t c = 0;
    while (cursor.next(c)) positions.push_back(cursor.position());
    ASSERT_EQ(mixedText.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(static_cast<int32_t>(i), positions[i].charIndex);
        EXPECT_EQ(text->getPosition(static_cast<int>(i)), positions[i]);
    }
    // Seeking yields the character at the position, inside the block or outside.
    for (size_t i : {size_t(0), size_t(3), size_t(20), positions.size() - 1}) {
        cursor.seek(positions[i]);
        ASSERT_TRUE(cursor.next(c));
        EXPECT_EQ(static_cast<uint32_t>(mixedText[i]), c);
        EXPECT_EQ(positions[i], cursor.position());
    }
    // At END, next keeps returning false on repeated calls.
    cursor.seek(StringPos::END);
    EXPECT_FALSE(cursor.next(c));
    EXPECT_FALSE(cursor.next(c));
}

INSTANTIATE_TEST_SUITE_P(Encodings, CursorTest,
                         ::testing::Values(&toUTF8Encoding, &toWCharEncoding, &toUTF32Encoding),
                         cursorEncodingName);

// Code page text decodes forward in full but reports that it cannot decode backward.
TEST(StringCursor, CodePageReadsForwardOnly) {
    const String text = inEncoding(mixedText, &toCPEncoding);
    EXPECT_EQ(mixedText, readForward(text));
    EXPECT_FALSE(text->canDecodeBackward());
}

// A Latin-1 count of 2 stops before 'c'. A UTF-16 count of -1 runs to the terminator and decodes
// the surrogate pair as one character. With false, the UTF-32 cursor reads backward, so 0x10000
// comes before 'A'.
TEST(StringCursor, CountedTextsStopAtTheirCount) {
    CStringCursor cursor;
    uint32_t c = 0;
    cursor.initLatin1("abc", 2);
    std::u32string read;
    while (cursor.next(c)) read.push_back(static_cast<char32_t>(c));
    EXPECT_EQ(U"ab", read);

    const char16_t pair[] = u"x\U0001F600";
    cursor.initUTF16(pair, -1);
    read.clear();
    while (cursor.next(c)) read.push_back(static_cast<char32_t>(c));
    EXPECT_EQ(U"x\U0001F600", read);

    const uint32_t units[] = {0x41, 0x10000, 0};
    cursor.initUTF32(units, -1, false);
    read.clear();
    while (cursor.next(c)) read.push_back(static_cast<char32_t>(c));
    EXPECT_EQ(U"\U00010000A", read);
}

} // namespace
} // namespace peru
