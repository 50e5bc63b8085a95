// Tests of the UTF-16 encoding: little-endian 16-bit units read
// from byte data, positions in bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "charEncodingTestSupport.h"
#include "peru/CUTF16CharEncoding.h"

namespace peru {
namespace {

using test::Byte;
using test::ExactBytes;
using test::unitsLE16;

// Shorthand used by the tests below for the shared UTF-16 encoding object.
const ICharEncoding& utf16() { return *getUTF16CharEncoding(); }

// ---------------------------------------------------------------------------
// A reference model written independently of the code.

uint32_t unitAt(const Byte* data, int position) { return data[position] + 256u * data[position + 1]; }
// A high surrogate opens a pair; the low one must follow it.
bool isHigh(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isSurrogate(uint32_t unit) { return isHigh(unit) || isLow(unit); }
// Example: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x10000 + 0xF400 + 0x200 =
// 0x1F600.
uint32_t pairValue(uint32_t high, uint32_t low) { return 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00); }

// Decodes exactly one character at position: a non-surrogate unit takes 2 bytes, a high unit
// followed by a low one takes 4, and a lone surrogate or fewer than 2 remaining bytes gives -1;
// success returns the position after the character.
int refStrict(uint32_t& c, const Byte* data, int length, int position) {
    if (length - position < 2) return -1;
    uint32_t unit = unitAt(data, position);
    if (!isSurrogate(unit)) {
        c = unit;
        return position + 2;
    }
    if (isHigh(unit) && length - position >= 4 && isLow(unitAt(data, position + 2))) {
        c = pairValue(unit, unitAt(data, position + 2));
        return position + 4;
    }
    return -1;
}

// Scans forward in 2-byte steps past units that start no valid character and returns the end of
// the first valid one; for 'A', 0xD800, 'B' starting at 2 it skips to 4 and returns 6.
int refDecodeChar(uint32_t& c, const Byte* data, int length, int position) {
    for (int p = position; length - p >= 2; p += 2) {
        int next = refStrict(c, data, length, p);
        if (next != -1) return next;
    }
    return -1;
}

// Same scan as refDecodeChar, but it returns where the valid character starts.
int refFindValid(const Byte* data, int length, int position) {
    uint32_t c;
    for (int p = position; length - p >= 2; p += 2) {
        if (refStrict(c, data, length, p) != -1) return p;
    }
    return -1;
}

int refCharSize(const Byte* data, int length, int position) {
    uint32_t c;
    int next = refStrict(c, data, length, position);
    return next == -1 ? -1 : next - position;
}

// An invalid spot jumps to the next valid start, and the loop ends once none remains, so lone
// surrogates and an odd trailing byte are never counted.
int refCountChars(const Byte* data, int length, int position) {
    int count = 0;
    while (position < length) {
        int size = refCharSize(data, length, position);
        if (size == -1) {
            position = refFindValid(data, length, position);
            if (position == -1) break;
            size = refCharSize(data, length, position);
        }
        ++count;
        position += size;
    }
    return count;
}

// Decodes n characters from the start with the skipping decoder, so skipped units count for
// nothing; for 'A', 0xDC00, 0xD83D, 0xDE00, 'B', n = 2 gives 8, and -1 comes back once fewer than
// n characters exist.
int refCharOffset(const Byte* data, int length, int n) {
    int position = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t c;
        position = refDecodeChar(c, data, length, position);
        if (position == -1) return -1;
    }
    return position;
}

// Walks back two bytes at a time and takes the first unit that is not a low surrogate, lone high
// ones included; a low unit with a high one just before it yields the high's position, and a lone
// low one is passed over.
int refFindPrevious(const Byte* data, int position) {
    for (int i = position - 2; i >= 0; i -= 2) {
        uint32_t unit = unitAt(data, i);
        if (!isLow(unit)) return i;
        if (i >= 2 && isHigh(unitAt(data, i - 2))) return i - 2;
    }
    return -1;
}

// Looks only at the unit just before position: any non-low unit, even a lone high one, is the
// answer; a low unit needs a high one before it, else -1.
int refDecodePreviousStrict(uint32_t& c, const Byte* data, int position) {
    if (position < 2) return -1;
    uint32_t unit = unitAt(data, position - 2);
    if (!isLow(unit)) {
        c = unit;
        return position - 2;
    }
    if (position >= 4 && isHigh(unitAt(data, position - 4))) {
        c = pairValue(unitAt(data, position - 4), unit);
        return position - 4;
    }
    return -1;
}

// Scans back, accepting a non-surrogate unit or a high unit whose low partner follows within
// length; lone surrogates of both kinds are skipped.
int refDecodePrevious(uint32_t& c, const Byte* data, int length, int position) {
    for (int i = position - 2; i >= 0; i -= 2) {
        uint32_t unit = unitAt(data, i);
        if (!isSurrogate(unit)) {
            c = unit;
            return i;
        }
        // The bound is length rather than position, so starting between a pair's halves still
        // returns the whole pair.
        if (isHigh(unit) && i + 4 <= length && isLow(unitAt(data, i + 2))) {
            c = pairValue(unit, unitAt(data, i + 2));
            return i;
        }
    }
    return -1;
}

// Checks every method at every position from 0 to length, odd positions included, against the
// model.
void checkAgainstModel(const ICharEncoding& encoding, const Byte* data, int length) {
    for (int position = 0; position <= length; ++position) {
        // The decoded value is compared only when a character was found, since c is not checked
        // after a failure.
        uint32_t c = 0xDEADBEEF, expected = 0xDEADBEEF;
        int next = encoding.decodeCharStrict(c, data, length, position);
        CHECK_SAME(next, refStrict(expected, data, length, position)) << "decodeCharStrict at " << position;
        if (next != -1) {
            CHECK_SAME(c, expected);
        }
        CHECK_SAME(encoding.getCharSize(data, length, position), refCharSize(data, length, position));
        next = encoding.decodeChar(c, data, length, position);
        CHECK_SAME(next, refDecodeChar(expected, data, length, position)) << "decodeChar at " << position;
        if (next != -1) {
            CHECK_SAME(c, expected);
        }
        CHECK_SAME(encoding.findValidChar(data, length, position), refFindValid(data, length, position));
        CHECK_SAME(encoding.countChars(data, length, position), refCountChars(data, length, position));
        CHECK_SAME(encoding.findPreviousChar(data, length, position), refFindPrevious(data, position))
            << "findPreviousChar at " << position;
        int start = encoding.decodePreviousCharStrict(c, data, length, position);
        CHECK_SAME(start, refDecodePreviousStrict(expected, data, position))
            << "decodePreviousCharStrict at " << position;
        if (start != -1) {
            CHECK_SAME(c, expected);
        }
        start = encoding.decodePreviousChar(c, data, length, position);
        CHECK_SAME(start, refDecodePrevious(expected, data, length, position))
            << "decodePreviousChar at " << position;
        if (start != -1) {
            CHECK_SAME(c, expected);
        }

        uint32_t codes[6];
        int positions[6];
        // Preset to -1 so that a call which never sets count cannot pass.
        int count = -1;
        int end = encoding.decodeChars(codes, 6, count, data, length, position, positions);
        int p = position;
        int i = 0;
        for (; i < 6; ++i) {
            // Forward, each slot records the position decoding began from, before any skipped
            // units, and the slot after the last character holds the end.
            CHECK_SAME(positions[i], p);
            int q = refDecodeChar(expected, data, length, p);
            if (q == -1) break;
            CHECK_SAME(codes[i], expected);
            p = q;
        }
        // The model stops at six characters or at the first failure; end must be the position
        // after the last character, or the starting position if there was none.
        CHECK_SAME(count, i);
        CHECK_SAME(end, p);

        end = encoding.decodeCharsBackward(codes, 6, count, data, length, position, positions);
        p = position;
        i = 0;
        for (; i < 6; ++i) {
            int q = refDecodePrevious(expected, data, length, p);
            if (q == -1) break;
            CHECK_SAME(codes[i], expected);
            // Backward, unlike forward, each slot holds the start of the character itself.
            CHECK_SAME(positions[i], q);
            p = q;
        }
        CHECK_SAME(count, i);
        CHECK_SAME(end, p);
    }
    // Characters never outnumber bytes, so going to length + 1 always reaches the -1 case.
    for (int n = 0; n <= length + 1; ++n) {
        CHECK_SAME(encoding.getCharOffset(data, length, n), refCharOffset(data, length, n)) << "n " << n;
    }
}

// ---------------------------------------------------------------------------

TEST(CharEncodingUTF16Test, IdentityAndSingleton) {
    const P<CUTF16CharEncoding>& first = getUTF16CharEncoding();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), getUTF16CharEncoding().get());
    const ICharEncoding& encoding = *first;
    EXPECT_EQ(encoding.getId(), ENCODING_UTF16);
    int32_t id = encoding.getId();
    // Compares the id's bytes as stored in memory with the tag's characters.
    EXPECT_EQ(std::memcmp(&id, "UF16", 4), 0);
    EXPECT_STREQ(encoding.getName(), "UTF-16");
    // Four bytes is the size of a surrogate pair.
    EXPECT_EQ(encoding.getMaxCharSize(), 4);
    EXPECT_TRUE(encoding.canDecodeBackward());
}

TEST(CharEncodingUTF16Test, RoundTripsEveryCodePoint) {
    const ICharEncoding& encoding = utf16();
    ExactBytes two(2), four(4), three(3);
    // Every code point, about 1.1 million, through every method.
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Surrogate code points cannot be stored.
            CHECK_SAME(encoding.getEncodedSize(c), 0) << std::hex << c;
            // Filled with 0x55 so any write by a refused encode shows up.
            std::memset(four.data(), 0x55, 4);
            CHECK_SAME(encoding.encodeChar(c, four.data(), 4, 0), 0);
            // A refused character returns the position unchanged, 0 or 2, and writes nothing.
            CHECK_SAME(encoding.encodeChar(c, four.data(), 4, 2), 2);
            for (int i = 0; i < 4; ++i) ASSERT_EQ(four[i], 0x55);
            continue;
        }
        int size = c <= 0xFFFF ? 2 : 4;
        CHECK_SAME(encoding.getEncodedSize(c), size) << std::hex << c;
        ExactBytes& buffer = size == 2 ? two : four;
        CHECK_SAME(encoding.encodeChar(c, buffer.data(), size, 0), size) << std::hex << c;
        if (size == 2) {
            CHECK_SAME(unitAt(buffer.data(), 0), c);
        } else {
            uint32_t high = unitAt(buffer.data(), 0), low = unitAt(buffer.data(), 2);
            // Example: 0x1F600 - 0x10000 = 0xF600; shifted right by 10 gives 0x3D, so the high
            // unit is 0xD83D, and the low 10 bits 0x200 give 0xDE00.
            CHECK_SAME(high, 0xD800 + ((c - 0x10000) >> 10));
            CHECK_SAME(low, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        uint32_t decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeCharStrict(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeChar(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        CHECK_SAME(encoding.getCharSize(buffer.data(), size, 0), size);
        CHECK_SAME(encoding.countChars(buffer.data(), size, 0), 1);
        CHECK_SAME(encoding.findPreviousChar(buffer.data(), size, size), 0);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousCharStrict(decoded, buffer.data(), size, size), 0);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousChar(decoded, buffer.data(), size, size), 0);
        CHECK_SAME(decoded, c);
        if (size == 4) {
            // The pair cut after its high surrogate, and after one more byte.
            std::memcpy(two.data(), four.data(), 2);
            // Only the high half is left: it is rejected forward, counts as no character, and is
            // skipped backward.
            CHECK_SAME(encoding.decodeCharStrict(decoded, two.data(), 2, 0), -1);
            CHECK_SAME(encoding.decodeChar(decoded, two.data(), 2, 0), -1);
            CHECK_SAME(encoding.countChars(two.data(), 2, 0), 0);
            CHECK_SAME(encoding.decodePreviousChar(decoded, two.data(), 2, 2), -1);
            std::memcpy(three.data(), four.data(), 3);
            CHECK_SAME(encoding.decodeCharStrict(decoded, three.data(), 3, 0), -1);
            CHECK_SAME(encoding.decodeChar(decoded, three.data(), 3, 0), -1);
            CHECK_SAME(encoding.getCharSize(three.data(), 3, 0), -1);
            // The plain backward form wants the low half at bytes 2-3, but the length is 3, so it
            // finds nothing.
            CHECK_SAME(encoding.decodePreviousChar(decoded, three.data(), 3, 2), -1);
            // The strict backward form looks only at the unit before position 2, the high half,
            // and accepts it alone.
            CHECK_SAME(encoding.decodePreviousCharStrict(decoded, three.data(), 3, 2), 0);
            CHECK_SAME(decoded, unitAt(four.data(), 0));
        }
    }
}

TEST(CharEncodingUTF16Test, RefusesValuesAboveUnicodeAndSurrogates) {
    const ICharEncoding& encoding = utf16();
    // Surrogates and values past 0x10FFFF have no UTF-16 form.
    for (uint32_t c : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(encoding.getEncodedSize(c), 0);
        ExactBytes buffer(8);
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 8, 0), 0);
        // A refused value returns the given position; the buffer's initial zero bytes must survive
        // both calls.
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 8, 4), 4);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], 0);
    }
}

TEST(CharEncodingUTF16Test, EncodesOnlyWithRoom) {
    const ICharEncoding& encoding = utf16();
    ExactBytes buffer(5);
    std::memset(buffer.data(), 0x55, 5);
    // At position 4 only one byte is free, short of a unit, so 4 comes back and nothing is
    // written.
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 5, 4), 4);
    // A pair needs 4 bytes and only 3 are free from position 2.
    EXPECT_EQ(encoding.encodeChar(0x1F600, buffer.data(), 5, 2), 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i], 0x55);
    // From position 1 exactly 4 bytes fit; positions need not be even.
    EXPECT_EQ(encoding.encodeChar(0x1F600, buffer.data(), 5, 1), 5);
    // 'A' is written low byte first, 0x41 then 0x00, at bytes 3 and 4.
    EXPECT_EQ(encoding.encodeChar(0x41, buffer.data(), 5, 3), 5);
    EXPECT_EQ(buffer[3], 0x41);
    EXPECT_EQ(buffer[4], 0x00);
}

TEST(CharEncodingUTF16Test, UnitsAreLittleEndianAndMayBeUnaligned) {
    const ICharEncoding& encoding = utf16();
    // One byte in front, so the units sit at odd addresses.
    std::vector<Byte> bytes{0xEE};
    for (Byte b : unitsLE16({0x20AC, 0xD83D, 0xDE00, 0x0041})) bytes.push_back(b);
    ExactBytes buffer(bytes);
    const Byte* data = buffer.data() + 1;
    int length = buffer.length() - 1;
    uint32_t codes[4];
    int count = 0;
    // Eight bytes hold four units, but the pair is one character, so there are three codes.
    EXPECT_EQ(encoding.decodeChars(codes, 4, count, data, length, 0, nullptr), 8);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], 0x20ACu);
    EXPECT_EQ(codes[1], 0x1F600u);
    EXPECT_EQ(codes[2], 0x41u);
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 4, count, data, length, 8, nullptr), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(codes[1], 0x1F600u);
    // Writing at an odd address.
    ExactBytes out(5);
    EXPECT_EQ(encoding.encodeChar(0x1F600, out.data() + 1, 4, 0), 4);
    // 0xD83D and 0xDE00 are each stored low byte first: 3D D8 00 DE.
    EXPECT_EQ(out[1], 0x3D);
    EXPECT_EQ(out[2], 0xD8);
    EXPECT_EQ(out[3], 0x00);
    EXPECT_EQ(out[4], 0xDE);
}

TEST(CharEncodingUTF16Test, LoneHighSurrogateBetweenCharacters) {
    const ICharEncoding& encoding = utf16();
    ExactBytes data(unitsLE16({'A', 0xD800, 'B'}));
    uint32_t c = 0;
    // The lone high unit counts as nothing, so only 'A' and 'B'.
    EXPECT_EQ(encoding.countChars(data.data(), 6, 0), 2);
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 6, 2), -1);
    EXPECT_EQ(encoding.getCharSize(data.data(), 6, 2), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 6, 2), 6);
    EXPECT_EQ(c, uint32_t('B'));
    EXPECT_EQ(encoding.findValidChar(data.data(), 6, 2), 4);
    // Two characters end at byte 6, after 'B'; a third does not exist.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 6, 2), 6);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 6, 3), -1);
    // Backwards from the end: B, then the lone high surrogate is passed over.
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 6, 4), 0);
    EXPECT_EQ(c, uint32_t('A'));
    // findPreviousChar takes any unit that is no low surrogate.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 6, 4), 2);
}

TEST(CharEncodingUTF16Test, TextEndingInALoneHighSurrogate) {
    const ICharEncoding& encoding = utf16();
    ExactBytes data(unitsLE16({'A', 0xDBFF}));
    uint32_t c = 0;
    // The strict form takes the final lone high unit as a character by itself.
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 4, 4), 2);
    EXPECT_EQ(c, 0xDBFFu);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 4, 4), 0);
    EXPECT_EQ(c, uint32_t('A'));
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 4, 4), 2);
    // The lone high unit at the end is not counted.
    EXPECT_EQ(encoding.countChars(data.data(), 4, 0), 1);
    // A lone high unit with nothing valid after it gives -1.
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 2), -1);
}

TEST(CharEncodingUTF16Test, LoneLowSurrogates) {
    const ICharEncoding& encoding = utf16();
    ExactBytes data(unitsLE16({'A', 0xDC00, 0xDC01}));
    uint32_t c = 0;
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 6, 2), -1);
    // Both low units are invalid and nothing valid follows them.
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 6, 2), -1);
    EXPECT_EQ(encoding.countChars(data.data(), 6, 0), 1);
    // Both lone low units are passed over back to 'A'.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 6, 6), 0);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 6, 6), -1);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 6, 6), 0);
    EXPECT_EQ(c, uint32_t('A'));
}

TEST(CharEncodingUTF16Test, PairsBackwards) {
    const ICharEncoding& encoding = utf16();
    ExactBytes data(unitsLE16({'A', 0xD83D, 0xDE00}));
    uint32_t c = 0;
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 6, 6), 2);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 6, 6), 2);
    EXPECT_EQ(c, 0x1F600u);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 6, 6), 2);
    EXPECT_EQ(c, 0x1F600u);
    // From between the two halves: the strict form returns the high half as a
    // character, and the plain form returns the pair, whose low half lies
    // within the data.
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 6, 4), 2);
    EXPECT_EQ(c, 0xD83Du);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 6, 4), 2);
    EXPECT_EQ(c, 0x1F600u);
    // The unit before position 4 is a high one, not a low one, so it is taken.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 6, 4), 2);
}

TEST(CharEncodingUTF16Test, OddTrailingByteIsNoCharacter) {
    const ICharEncoding& encoding = utf16();
    // 'A' followed by a lone byte that cannot form a unit.
    ExactBytes data{0x41, 0x00, 0x42};
    uint32_t c = 0;
    EXPECT_EQ(encoding.countChars(data.data(), 3, 0), 1);
    EXPECT_EQ(encoding.getCharSize(data.data(), 3, 2), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 3, 2), -1);
    EXPECT_EQ(encoding.findValidChar(data.data(), 3, 2), -1);
    // The first character ends at 2; a second one does not exist.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 3, 1), 2);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 3, 2), -1);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 3, 3), 1);  // bytes 1-2: 0x4200
    EXPECT_EQ(c, 0x4200u);
}

TEST(CharEncodingUTF16Test, CharOffsetAndBatches) {
    const ICharEncoding& encoding = utf16();
    ExactBytes empty(0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 1), -1);
    // 'A', a lone low unit, a pair and 'B': ten bytes.
    ExactBytes data(unitsLE16({'A', 0xDC00, 0xD83D, 0xDE00, 'B'}));
    EXPECT_EQ(encoding.getCharOffset(data.data(), 10, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 10, 1), 2);
    // The second character is the pair, which ends at 8 because the lone low unit is skipped and
    // the pair takes 4 bytes.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 10, 2), 8);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 10, 3), 10);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 10, 4), -1);
    uint32_t codes[4];
    int positions[4];
    int count = 0;
    EXPECT_EQ(encoding.decodeChars(codes, 4, count, data.data(), 10, 0, positions), 10);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[1], 0x1F600u);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], 2);  // before the skipped low surrogate
    // 'B' is recorded at its own start, since nothing was skipped before it.
    EXPECT_EQ(positions[2], 8);
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 4, count, data.data(), 10, 10, positions), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], uint32_t('B'));
    EXPECT_EQ(codes[1], 0x1F600u);
    EXPECT_EQ(codes[2], uint32_t('A'));
    EXPECT_EQ(positions[0], 8);
    // The pair is recorded at its high half, 4; the lone low unit at 2 is skipped.
    EXPECT_EQ(positions[1], 4);
    EXPECT_EQ(positions[2], 0);
}

TEST(CharEncodingUTF16Test, TerminatedSize) {
    const ICharEncoding& encoding = utf16();
    EXPECT_EQ(encoding.getTerminatedSize(u""), 0);
    // Three 16-bit units before the terminator give 6 bytes; a pair adds 4 bytes, so one unit plus
    // one pair is also 6.
    EXPECT_EQ(encoding.getTerminatedSize(u"abc"), 6);
    EXPECT_EQ(encoding.getTerminatedSize(u"\u0100\U0001F600"), 6);
}

TEST(CharEncodingUTF16Test, EverySingleUnitMatchesTheModel) {
    const ICharEncoding& encoding = utf16();
    // Covers every one-byte text, every single unit, and every unit followed by an odd trailing
    // 0xDC byte.
    ExactBytes empty(0), one(1), two(2), three(3);
    checkAgainstModel(encoding, empty.data(), 0);
    for (int b = 0; b < 256; ++b) {
        one.data()[0] = static_cast<Byte>(b);
        checkAgainstModel(encoding, one.data(), 1);
    }
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        two.data()[0] = static_cast<Byte>(unit);
        two.data()[1] = static_cast<Byte>(unit >> 8);
        checkAgainstModel(encoding, two.data(), 2);
        // Stops at the first unit with a fatal failure and names it in hex, rather than repeating
        // failures over all 65536 units.
        if (HasFatalFailure()) FAIL() << std::hex << unit;
        three.data()[0] = static_cast<Byte>(unit);
        three.data()[1] = static_cast<Byte>(unit >> 8);
        three.data()[2] = 0xDC;
        checkAgainstModel(encoding, three.data(), 3);
        if (HasFatalFailure()) FAIL() << std::hex << unit;
    }
}

TEST(CharEncodingUTF16Test, UnitSequencesOfEveryKindMatchTheModel) {
    const ICharEncoding& encoding = utf16();
    // The edges of each surrogate range and their nearest neighbours: 0xD7FF lies just below the
    // high range and 0xE000 just above the low one.
    const uint32_t kinds[] = {0x0000, 0x0041, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    const int kindCount = sizeof(kinds) / sizeof(kinds[0]);
    // 9 + 81 + 729 + 6561 = 7380 sequences, each checked twice.
    for (int units = 1; units <= 4; ++units) {
        int combinations = 1;
        for (int i = 0; i < units; ++i) combinations *= kindCount;
        for (int combination = 0; combination < combinations; ++combination) {
            std::vector<Byte> bytes;
            // The combination is read as base-9 digits, one per unit, so every sequence of this
            // length appears exactly once.
            for (int i = 0, rest = combination; i < units; ++i, rest /= kindCount) {
                uint32_t unit = kinds[rest % kindCount];
                bytes.push_back(static_cast<Byte>(unit));
                bytes.push_back(static_cast<Byte>(unit >> 8));
            }
            ExactBytes even(bytes);
            checkAgainstModel(encoding, even.data(), even.length());
            if (HasFatalFailure()) FAIL() << "combination " << combination;
            bytes.push_back(0xD8);  // and with a trailing odd byte
            ExactBytes odd(bytes);
            checkAgainstModel(encoding, odd.data(), odd.length());
            if (HasFatalFailure()) FAIL() << "combination " << combination << " odd";
        }
    }
}

// Counting passes over blocks of eight units without a surrogate at once:
// texts longer than a few blocks, mostly plain, with surrogates (paired,
// lone, across a block's end) and odd trailing bytes now and then.
TEST(CharEncodingUTF16Test, LongUnitSequencesMatchTheModel) {
    const ICharEncoding& encoding = utf16();
    const uint32_t rare[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF};
    // A fixed seed makes the same 300 texts come up on every run.
    std::mt19937 random(16);
    for (int text = 0; text < 300; ++text) {
        std::vector<Byte> bytes;
        // Between 8 and 47 units, so texts span several eight-unit blocks.
        const int units = 8 + int(random() % 40);
        for (int i = 0; i < units; ++i) {
            // About one unit in six is a surrogate; the others fall in 0x20..0xD01F, below the
            // surrogate range.
            const uint32_t unit = random() % 6 == 0 ? rare[random() % 4] : 0x20 + random() % 0xD000;
            bytes.push_back(static_cast<Byte>(unit));
            bytes.push_back(static_cast<Byte>(unit >> 8));
        }
        // One text in four gets an odd trailing byte.
        if (random() % 4 == 0) bytes.push_back(0x41);
        ExactBytes exact(bytes);
        checkAgainstModel(encoding, exact.data(), exact.length());
        if (HasFatalFailure()) FAIL() << "text " << text;
    }
}

TEST(CharEncodingUTF16Test, PositionsOutsideTheDataFindNothing) {
    const ICharEncoding& encoding = utf16();
    ExactBytes data(unitsLE16({'A', 'B'}));
    uint32_t c = 0;
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 4), -1);
    // A position past the length finds nothing, just as one at the length does.
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 9), -1);
    // A negative position is also refused.
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, -2), -1);
    EXPECT_EQ(encoding.findValidChar(data.data(), 4, 4), -1);
    EXPECT_EQ(encoding.countChars(data.data(), 4, 4), 0);
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 4, 0), -1);
    // Fewer than two bytes lie before position 1, so there is no whole unit to go back to.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 4, 1), -1);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 4, 1), -1);
}

} // namespace
} // namespace peru
