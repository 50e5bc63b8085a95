// Tests of the single-character helpers beside the encoding objects.

#include <gtest/gtest.h>

#include "peru/encodingPrimitives.h"

namespace peru {
namespace {

// Lead bytes 0x00–0x7F start one-byte sequences, and 0xC0, 0xE0 and 0xF0 start two, three and four
// bytes. Continuation bytes 0x80–0xBF and bytes from 0xF8 upward give -1. Both ends of each range
// are checked.
TEST(EncodingPrimitives, UTF8SequenceLengthFromLeadByte) {
    struct Case {
        unsigned char lead;
        int length;
    } const cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, -1}, {0xBF, -1}, {0xC0, 2}, {0xDF, 2},
                       {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, -1}, {0xFF, -1}};
    for (const Case& c : cases) EXPECT_EQ(c.length, utf8SequenceLength(c.lead)) << int(c.lead);
}

TEST(EncodingPrimitives, CodePageByteToUTF16) {
    // Bytes below 0x80 map to the same value; above that, the code page's own values apply.
    for (int byte = 0; byte < 0x80; ++byte)
        EXPECT_EQ(byte, cpByteToUTF16(static_cast<unsigned char>(byte)));
    EXPECT_EQ(0x20AC, cpByteToUTF16(0x80));
    EXPECT_EQ(0x00E4, cpByteToUTF16(0xE4));
}

// Offsets count UTF-8 bytes over UTF-16 text. For "a" followed by U+00E4, offset 1 gives index 1
// and offset 3 gives index 2, while offset 2 falls inside the two-byte character and gives -1. A
// surrogate pair spans four bytes.
TEST(EncodingPrimitives, UTF8OffsetToIndex) {
    const char16_t aUmlaut[] = {u'a', 0xE4};
    const char16_t emoji[] = {0xD83D, 0xDE00, u'a'};
    const char16_t lone[] = {0xDC00, u'a', 0x20AC};
    struct Case {
        const char16_t* text;
        int length;
        int offset;
        int index;
    } const cases[] = {
        {aUmlaut, 2, 0, 0}, {aUmlaut, 2, 1, 1}, {aUmlaut, 2, 3, 2},  {aUmlaut, 2, 2, -1},
        {aUmlaut, 2, 4, -1}, {emoji, 3, 4, 2},  {emoji, 3, 5, 3},    {emoji, 3, 2, -1},
        {lone, 3, 1, 2},     {lone, 3, 4, 3},   {aUmlaut, 2, -1, -1}, {nullptr, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, utf8OffsetToIndex(c.text, c.length, c.offset)) << c.offset;
}

} // namespace
} // namespace peru
