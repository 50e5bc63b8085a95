// Tests of the UTF-32 encoding: every 4 bytes are one
// little-endian character, values unchecked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "charEncodingTestSupport.h"
#include "peru/CUTF32CharEncoding.h"

namespace peru {
namespace {

using test::Byte;
using test::ExactBytes;
using test::unitsLE32;

const ICharEncoding& utf32() { return *getUTF32CharEncoding(); }

// getId is compared twice: once as the named constant, and once through memcmp on the raw bytes of
// the int32_t as stored in memory. The second check fixes the id's in-memory byte sequence to the
// four characters "UF32", not just its numeric value.
TEST(CharEncodingUTF32Test, IdentityAndSingleton) {
    const P<CUTF32CharEncoding>& first = getUTF32CharEncoding();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), getUTF32CharEncoding().get());
    const ICharEncoding& encoding = *first;
    EXPECT_EQ(encoding.getId(), ENCODING_UTF32);
    int32_t id = encoding.getId();
    EXPECT_EQ(std::memcmp(&id, "UF32", 4), 0);
    EXPECT_STREQ(encoding.getName(), "UTF-32");
    EXPECT_EQ(encoding.getMaxCharSize(), 4);
    EXPECT_TRUE(encoding.canDecodeBackward());
}

// Covers all 0x110000 code points. Each must take exactly 4 bytes and come back unchanged from all
// four decoders. From position 4, both backward decoders must return 0, the start of the only unit
// that ends there.
TEST(CharEncodingUTF32Test, RoundTripsEveryCodePoint) {
    const ICharEncoding& encoding = utf32();
    ExactBytes buffer(4), three(3);
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        CHECK_SAME(encoding.getEncodedSize(c), 4);
        CHECK_SAME(encoding.encodeChar(c, buffer.data(), 4, 0), 4);
        // Rebuilds the value little-endian. For c = 0x1F600 the bytes are 00 F6 01 00, so 0x00 |
        // 0xF6<<8 | 0x01<<16 | 0<<24 gives 0x1F600. The cast keeps the shift by 24 in unsigned
        // arithmetic.
        ASSERT_EQ(buffer[0] | (buffer[1] << 8) | (buffer[2] << 16) | (uint32_t(buffer[3]) << 24), c);
        // The output is reset before each call to a value outside Unicode. A decoder that does not
        // write it then cannot pass by leaving the previous character in place.
        uint32_t decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeCharStrict(decoded, buffer.data(), 4, 0), 4);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeChar(decoded, buffer.data(), 4, 0), 4);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousCharStrict(decoded, buffer.data(), 4, 4), 0);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousChar(decoded, buffer.data(), 4, 4), 0);
        CHECK_SAME(decoded, c);
        // Three bytes of it are no character.
        std::memcpy(three.data(), buffer.data(), 3);
        // Only 3 of the 4 bytes are inside the given length, so both plain decoders must report -1
        // in either direction instead of forming a character.
        CHECK_SAME(encoding.decodeChar(decoded, three.data(), 3, 0), -1);
        CHECK_SAME(encoding.decodePreviousChar(decoded, three.data(), 3, 3), -1);
    }
}

// 0xD800, values above 0x10FFFF and the all-ones value are each written and read back unchanged.
// Even decodeCharStrict applies no range or surrogate check in this encoding.
TEST(CharEncodingUTF32Test, StoresValuesAboveUnicodeUnchecked) {
    const ICharEncoding& encoding = utf32();
    ExactBytes buffer(4);
    for (uint32_t c : {0xD800u, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(encoding.getEncodedSize(c), 4);
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 4, 0), 4);
        uint32_t decoded = 0;
        EXPECT_EQ(encoding.decodeCharStrict(decoded, buffer.data(), 4, 0), 4);
        EXPECT_EQ(decoded, c);
        EXPECT_EQ(encoding.getCharSize(buffer.data(), 4, 0), 4);
    }
}

// From position 4 a 7-byte buffer has 3 bytes left, one short. encodeChar must then return the
// position unchanged and leave every byte at 0x55. From position 3 the unit fits exactly and the
// result is 7.
TEST(CharEncodingUTF32Test, EncodesOnlyWithRoom) {
    const ICharEncoding& encoding = utf32();
    ExactBytes buffer(7);
    std::memset(buffer.data(), 0x55, 7);
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 7, 4), 4);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buffer[i], 0x55);
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 7, 3), 7);
    // 'A' stored little-endian puts 0x41 at the unit's first byte (index 3) and zero in its last
    // (index 6).
    EXPECT_EQ(buffer[3], 0x41);
    EXPECT_EQ(buffer[6], 0x00);
}

// The data is one full unit for 0x1F600 followed by 3 stray bytes. Counting steps in whole 4-byte
// units from the given position. A start of 1 still finds one unit (bytes 1..4), while a start of
// 4 leaves 3 bytes and finds none.
TEST(CharEncodingUTF32Test, SevenBytesHoldOneCharacter) {
    const ICharEncoding& encoding = utf32();
    std::vector<Byte> bytes = unitsLE32({0x1F600});
    bytes.insert(bytes.end(), {0x41, 0x00, 0x00});
    ExactBytes data(bytes);
    uint32_t c = 0;
    EXPECT_EQ(encoding.countChars(data.data(), 7, 0), 1);
    EXPECT_EQ(encoding.countChars(data.data(), 7, 1), 1);
    EXPECT_EQ(encoding.countChars(data.data(), 7, 4), 0);
    // The second character starts at byte 4. A third one would need another full unit that the 3
    // trailing bytes cannot supply, so n = 2 gives -1.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 7, 1), 4);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 7, 2), -1);
    // Any position with at least 4 bytes after it starts a character, whether or not it is a
    // multiple of 4: 3 has bytes 3..6, while 4 has only 3 bytes left.
    EXPECT_EQ(encoding.getCharSize(data.data(), 7, 3), 4);
    EXPECT_EQ(encoding.getCharSize(data.data(), 7, 4), -1);
    EXPECT_EQ(encoding.findValidChar(data.data(), 7, 0), 0);
    EXPECT_EQ(encoding.findValidChar(data.data(), 7, 3), 3);
    EXPECT_EQ(encoding.findValidChar(data.data(), 7, 4), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 7, 4), -1);
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 7, 4), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 7, 0), 4);
    EXPECT_EQ(c, 0x1F600u);
    // Backwards from the end: the 4 bytes before the position.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 7, 7), 3);
    // Bytes 3..6 are 00 41 00 00. The unit read backward from 7 therefore straddles the first
    // character and the tail, and decodes little-endian to 0x4100.
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 7, 7), 3);
    EXPECT_EQ(c, 0x00004100u);
    // From position 3 only 3 bytes precede, so there is no unit to step back over.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 7, 3), -1);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 7, 3), -1);
}

TEST(CharEncodingUTF32Test, CharOffsetAndBatches) {
    const ICharEncoding& encoding = utf32();
    ExactBytes empty(0);
    // On empty data, character 0 is at offset 0, and a negative count gives 0 like zero does. Any
    // positive count, up to 0x7FFFFFFF, has no character to reach and must give -1.
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 1), -1);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, -1), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0x7FFFFFFF), -1);
    EXPECT_EQ(encoding.countChars(empty.data(), 0, 0), 0);
    // Three units with the all-ones value in the middle. It decodes like any other value, so the
    // batch is not cut short there.
    ExactBytes data(unitsLE32({'a', 0xFFFFFFFF, 'c'}));
    EXPECT_EQ(encoding.getCharOffset(data.data(), 12, 3), 12);
    uint32_t codes[4];
    int positions[4];
    int count = 0;
    // positions receives count + 1 entries: the start of each decoded character, then the end.
    // Here that is 0, 4, 8, and 12 in positions[3]. The return value is that end.
    EXPECT_EQ(encoding.decodeChars(codes, 4, count, data.data(), 12, 0, positions), 12);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[1], 0xFFFFFFFFu);
    EXPECT_EQ(positions[2], 8);
    EXPECT_EQ(positions[3], 12);
    // From byte 4 only 2 units remain. The limit of 2 and the data run out together, so the end is
    // 12.
    EXPECT_EQ(encoding.decodeChars(codes, 2, count, data.data(), 12, 4, nullptr), 12);
    EXPECT_EQ(count, 2);
    // Backward batches fill codes from the position toward the start: codes[0] is the last
    // character 'c' at 8, and codes[2] is 'a' at 0. The return value is the start of the last
    // character decoded.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 4, count, data.data(), 12, 12, positions), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], uint32_t('c'));
    EXPECT_EQ(codes[2], uint32_t('a'));
    EXPECT_EQ(positions[0], 8);
    EXPECT_EQ(positions[2], 0);
    // Nothing precedes position 0, so the count is 0 and the start position itself is returned.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 4, count, data.data(), 12, 0, positions), 0);
    EXPECT_EQ(count, 0);
}

// The leading 0xEE shifts the units one byte off a multiple-of-4 address. This checks that decode
// and encode give the same values there as on aligned data.
TEST(CharEncodingUTF32Test, UnalignedData) {
    const ICharEncoding& encoding = utf32();
    std::vector<Byte> bytes{0xEE};
    for (Byte b : unitsLE32({0x1F600, 0x41})) bytes.push_back(b);
    ExactBytes buffer(bytes);
    uint32_t c = 0;
    EXPECT_EQ(encoding.decodeChar(c, buffer.data() + 1, 8, 0), 4);
    EXPECT_EQ(c, 0x1F600u);
    EXPECT_EQ(encoding.decodePreviousChar(c, buffer.data() + 1, 8, 8), 4);
    EXPECT_EQ(c, 0x41u);
    // At data + 1, position 4 is buffer index 5. 0x12345678 little-endian then puts 0x78 at
    // buffer[5] and 0x12 at buffer[8].
    EXPECT_EQ(encoding.encodeChar(0x12345678, buffer.data() + 1, 8, 4), 8);
    EXPECT_EQ(buffer[5], 0x78);
    EXPECT_EQ(buffer[8], 0x12);
}

// The size is counted in bytes up to a whole zero 32-bit unit. U"ab\U0001F600" is 3 units, hence
// 12. 0x100 and 0x10000 both contain zero bytes, yet only the closing zero unit ends the string,
// giving 8.
TEST(CharEncodingUTF32Test, TerminatedSize) {
    const ICharEncoding& encoding = utf32();
    EXPECT_EQ(encoding.getTerminatedSize(U""), 0);
    EXPECT_EQ(encoding.getTerminatedSize(U"ab\U0001F600"), 12);
    const uint32_t withZeroBytes[] = {0x100, 0x10000, 0};
    EXPECT_EQ(encoding.getTerminatedSize(withZeroBytes), 8);
}

// Every length 0..9 and every position in it is tried, including the end. The results depend only
// on byte counts: for length 9 and position 3, six bytes remain, giving one character forward (end
// 7) and none backward, since 3 < 4.
TEST(CharEncodingUTF32Test, EveryShortInputStaysInsideTheData) {
    const ICharEncoding& encoding = utf32();
    for (int length = 0; length <= 9; ++length) {
        ExactBytes data(length);
        for (int i = 0; i < length; ++i) data.data()[i] = static_cast<Byte>(0x10 + i);
        for (int position = 0; position <= length; ++position) {
            uint32_t c = 0;
            bool room = length - position >= 4;
            EXPECT_EQ(encoding.getCharSize(data.data(), length, position), room ? 4 : -1);
            EXPECT_EQ(encoding.decodeChar(c, data.data(), length, position), room ? position + 4 : -1);
            EXPECT_EQ(encoding.countChars(data.data(), length, position), (length - position) / 4);
            bool before = position >= 4;
            EXPECT_EQ(encoding.findPreviousChar(data.data(), length, position), before ? position - 4 : -1);
            EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), length, position),
                      before ? position - 4 : -1);
            uint32_t codes[3];
            int count = 0;
            int end = encoding.decodeChars(codes, 3, count, data.data(), length, position, nullptr);
            // codes has 3 slots, so the forward count is the number of whole units after the
            // position, capped at 3. The end moves 4 bytes per character.
            EXPECT_EQ(count, std::min(3, (length - position) / 4));
            EXPECT_EQ(end, position + 4 * count);
            int start = encoding.decodeCharsBackward(codes, 3, count, data.data(), length, position,
                                                     nullptr);
            // Backward, the count is the whole units before the position. For position 9 that is 2
            // units, giving start 1, which is not a multiple of 4.
            EXPECT_EQ(count, std::min(3, position / 4));
            EXPECT_EQ(start, position - 4 * count);
        }
    }
}

} // namespace
} // namespace peru
