// Tests of the Latin-1 encoding: one byte, one character.

#include <gtest/gtest.h>

#include <cstring>

#include "charEncodingTestSupport.h"
#include "peru/CLatin1CharEncoding.h"

namespace peru {
namespace {

using test::Byte;
using test::ExactBytes;

// Shorthand used by every test below; it dereferences the shared encoding object without a check,
// which the first test guards with ASSERT_TRUE.
const ICharEncoding& latin1() { return *getLatin1CharEncoding(); }

TEST(CharEncodingLatin1Test, IdentityAndSingleton) {
    const P<CLatin1CharEncoding>& first = getLatin1CharEncoding();
    ASSERT_TRUE(first);
    // Two calls must hand back the same object, so equal raw pointers show that one instance is
    // shared.
    EXPECT_EQ(first.get(), getLatin1CharEncoding().get());
    const ICharEncoding& encoding = *first;
    EXPECT_EQ(encoding.getId(), ENCODING_LATIN1);
    int32_t id = encoding.getId();
    // memcmp compares the id's four bytes as they lie in memory, so the stored integer must hold
    // the tag's characters in memory order.
    EXPECT_EQ(std::memcmp(&id, "LAT1", 4), 0);
    EXPECT_STREQ(encoding.getName(), "Latin-1");
    // One byte per character is what lets the offset and count tests below equate character counts
    // with byte counts.
    EXPECT_EQ(encoding.getMaxCharSize(), 1);
    EXPECT_TRUE(encoding.canDecodeBackward());
}

TEST(CharEncodingLatin1Test, RoundTripsAll256) {
    const ICharEncoding& encoding = latin1();
    ExactBytes buffer(1);
    // Covers every byte value: each one must encode to itself and decode back, both forward and
    // backward.
    for (uint32_t c = 0; c < 256; ++c) {
        EXPECT_EQ(encoding.getEncodedSize(c), 1);
        ASSERT_EQ(encoding.encodeChar(c, buffer.data(), 1, 0), 1);
        EXPECT_EQ(buffer[0], c);
        // A value outside 0..255, so a decoder that returns success without writing c fails the
        // following check.
        uint32_t decoded = 0xDEADBEEF;
        EXPECT_EQ(encoding.decodeCharStrict(decoded, buffer.data(), 1, 0), 1);
        EXPECT_EQ(decoded, c);
        decoded = 0xDEADBEEF;
        EXPECT_EQ(encoding.decodeChar(decoded, buffer.data(), 1, 0), 1);
        EXPECT_EQ(decoded, c);
        decoded = 0xDEADBEEF;
        // Backward decoding starts from the end position 1 and returns where the character begins,
        // 0, not its size.
        EXPECT_EQ(encoding.decodePreviousCharStrict(decoded, buffer.data(), 1, 1), 0);
        EXPECT_EQ(decoded, c);
        decoded = 0xDEADBEEF;
        EXPECT_EQ(encoding.decodePreviousChar(decoded, buffer.data(), 1, 1), 0);
        EXPECT_EQ(decoded, c);
        EXPECT_EQ(encoding.getCharSize(buffer.data(), 1, 0), 1);
        EXPECT_EQ(encoding.countChars(buffer.data(), 1, 0), 1);
        EXPECT_EQ(encoding.findValidChar(buffer.data(), 1, 0), 0);
        EXPECT_EQ(encoding.findPreviousChar(buffer.data(), 1, 1), 0);
    }
}

TEST(CharEncodingLatin1Test, WritesAQuestionMarkForWhatItCannotHold) {
    const ICharEncoding& encoding = latin1();
    ExactBytes buffer(1);
    // Values above 0xFF, including a surrogate and values past Unicode's range, still report one
    // byte because they are replaced rather than refused.
    for (uint32_t c : {0x100u, 0x20ACu, 0xD800u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(encoding.getEncodedSize(c), 1);
        // Cleared first so that the '?' checked below can only come from this call.
        buffer.data()[0] = 0;
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 1, 0), 1);
        EXPECT_EQ(buffer[0], '?');
    }
}

TEST(CharEncodingLatin1Test, EncodesOnlyWithRoom) {
    const ICharEncoding& encoding = latin1();
    ExactBytes buffer(2);
    std::memset(buffer.data(), 0x55, 2);
    // Position 2 equals the length, so there is no room: the call returns the position unchanged,
    // even for the unencodable 0x20AC.
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 2, 2), 2);
    EXPECT_EQ(encoding.encodeChar(0x20AC, buffer.data(), 2, 2), 2);
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 0, 0), 0);
    // The 0x55 fill proves that none of the three calls above wrote anything.
    EXPECT_EQ(buffer[0], 0x55);
    EXPECT_EQ(buffer[1], 0x55);
    // At position 1 one byte is free, so the byte is written there and the next position, 2, is
    // returned.
    EXPECT_EQ(encoding.encodeChar(0xE4, buffer.data(), 2, 1), 2);
    EXPECT_EQ(buffer[1], 0xE4);
}

TEST(CharEncodingLatin1Test, MeasuringAndOffsets) {
    const ICharEncoding& encoding = latin1();
    ExactBytes empty(0);
    uint32_t c = 0;
    // With no bytes, only character offset 0 exists; asking for the first character's end gives
    // -1, as does every decoder and finder.
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 1), -1);
    EXPECT_EQ(encoding.countChars(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharSize(empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.findValidChar(empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodeChar(c, empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodeCharStrict(c, empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.findPreviousChar(empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodePreviousChar(c, empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, empty.data(), 0, 0), -1);

    // Contains 0x00 and 0xFF to show that neither is treated as a terminator or as invalid.
    ExactBytes data{'a', 0xE4, 0x00, 0xFF};
    EXPECT_EQ(encoding.countChars(data.data(), 4, 0), 4);
    EXPECT_EQ(encoding.countChars(data.data(), 4, 3), 1);
    EXPECT_EQ(encoding.countChars(data.data(), 4, 4), 0);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 4, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 4, 3), 3);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 4, 4), 4);
    // Five characters are asked for but only four exist, so -1.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 4, 5), -1);
    EXPECT_EQ(encoding.findValidChar(data.data(), 4, 2), 2);
    EXPECT_EQ(encoding.findValidChar(data.data(), 4, 4), -1);
    // The returned 3 is the position after the character; byte 2 decodes to 0, an ordinary
    // character here.
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 2), 3);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 4), -1);
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 4, 2), 1);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 4, 2), 1);
    EXPECT_EQ(c, 0xE4u);
}

TEST(CharEncodingLatin1Test, Batches) {
    const ICharEncoding& encoding = latin1();
    ExactBytes data{'a', 0xE4, 'z'};
    uint32_t codes[4];
    int positions[4];
    int count = 0;
    // The return value is the end position and count the number decoded; positions gets each
    // character's start plus, at index count, that end, so it needs one more slot than the
    // characters decoded.
    EXPECT_EQ(encoding.decodeChars(codes, 4, count, data.data(), 3, 0, positions), 3);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[1], 0xE4u);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[2], 2);
    EXPECT_EQ(positions[3], 3);
    // With room for two codes, starting at 1, decoding stops after 0xE4 and 'z'; positions may be
    // nullptr.
    EXPECT_EQ(encoding.decodeChars(codes, 2, count, data.data(), 3, 1, nullptr), 3);
    EXPECT_EQ(count, 2);
    // Backward decoding from 3 stores the nearest character first and returns the start of the
    // last one decoded; positions hold each character's start.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 4, count, data.data(), 3, 3, positions), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], uint32_t('z'));
    EXPECT_EQ(codes[2], uint32_t('a'));
    EXPECT_EQ(positions[0], 2);
    EXPECT_EQ(positions[2], 0);
    // Room for one code from position 2 takes only 0xE4 and returns its start, 1.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 1, count, data.data(), 3, 2, positions), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(codes[0], 0xE4u);
}

TEST(CharEncodingLatin1Test, TerminatedSize) {
    const ICharEncoding& encoding = latin1();
    // The size counts bytes before the zero terminator, which itself is left out.
    EXPECT_EQ(encoding.getTerminatedSize(""), 0);
    EXPECT_EQ(encoding.getTerminatedSize("ab\xE4"), 3);
}

} // namespace
} // namespace peru
