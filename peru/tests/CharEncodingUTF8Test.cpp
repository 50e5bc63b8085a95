// Tests of the UTF-8 encoding.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "charEncodingTestSupport.h"
#include "peru/CUTF8CharEncoding.h"

namespace peru {
namespace {

using test::Byte;
using test::ExactBytes;

// Returns the shared UTF-8 encoding by reference for the tests below.
const ICharEncoding& utf8() { return *getUTF8CharEncoding(); }

// ---------------------------------------------------------------------------
// A reference model written independently of the code, used to check every
// operation on every short input.

// The table: lead byte -> number of bytes (0 = invalid lead).
int refSequenceLength(Byte lead) {
    // Lead 0xC0 is outside every range, so C0 80 is invalid, but 0xC1 is accepted. 0xE0 and 0xF0
    // also accept over-long forms. 0xF5..0xF7 pass this table and are rejected only by refStrict's
    // 0x10FFFF check. Continuation bytes 0x80..0xBF and leads 0xF8..0xFF give 0.
    if (lead <= 0x7F) return 1;
    if (lead >= 0xC1 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    return 0;
}

// Decodes exactly one sequence at position, and writes c only on success. It returns the position
// after the sequence, or -1 if the lead is invalid, the sequence crosses limit, a continuation
// byte is out of range, or the value exceeds 0x10FFFF.
int refStrict(uint32_t& c, const Byte* data, int limit, int position) {
    if (position >= limit) return -1;
    int size = refSequenceLength(data[position]);
    if (size == 0 || position + size > limit) return -1;
    static const uint32_t leadBase[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Subtracting the range's base strips the lead's marker bits. For E2 82 AC: 0xE2 - 0xE0 = 2,
    // then 2*64 + 0x02 = 130, then 130*64 + 0x2C = 0x20AC.
    uint32_t value = data[position] - leadBase[size];
    for (int i = 1; i < size; ++i) {
        Byte b = data[position + i];
        if (b < 0x80 || b > 0xBF) return -1;
        value = value * 64 + (b - 0x80);
    }
    // Only the upper bound is checked. Over-long forms such as C1 81 (= 0x41) and surrogates such
    // as ED A0 80 (= 0xD800) are accepted.
    if (value > 0x10FFFF) return -1;
    c = value;
    return position + size;
}

// The lenient decode retries refStrict one byte further on until a sequence succeeds. For C0 80 41
// it fails at 0 and 1, then returns 3 with 'A'.
int refDecodeChar(uint32_t& c, const Byte* data, int length, int position) {
    for (int p = position; p < length; ++p) {
        int next = refStrict(c, data, length, p);
        if (next != -1) return next;
    }
    return -1;
}

// Returns the first position at or after position where a strict decode succeeds, or -1.
int refFindValid(const Byte* data, int length, int position) {
    uint32_t c;
    for (int p = position; p < length; ++p) {
        if (refStrict(c, data, length, p) != -1) return p;
    }
    return -1;
}

int refCharSize(const Byte* data, int length, int position) {
    uint32_t c;
    int next = refStrict(c, data, length, position);
    return next == -1 ? -1 : next - position;
}

// Each invalid stretch is skipped to the next valid start and never counted. After refFindValid
// succeeds, refCharSize cannot return -1, so size stays positive.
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

// Decodes n characters leniently from 0. For n <= 0 the loop does not run and the result is 0.
int refCharOffset(const Byte* data, int length, int n) {
    int position = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t c;
        position = refDecodeChar(c, data, length, position);
        if (position == -1) return -1;
    }
    return position;
}

// Scans back from position - 1. ASCII is always a start, and continuation bytes are passed over.
// Any other byte counts only if a strict sequence from it fits within position. A lead whose
// sequence would cross position, or an invalid lead, is passed over too. The sequence need not end
// exactly at position.
int refFindPrevious(const Byte* data, int position) {
    uint32_t c;
    for (int i = position - 1; i >= 0; --i) {
        if (data[i] <= 0x7F) return i;
        if (data[i] <= 0xBF) continue;
        if (refStrict(c, data, position, i) != -1) return i;
    }
    return -1;
}

// The first byte before position that is not a continuation byte decides. ASCII is returned even
// when stray continuation bytes lie between it and position. Any other byte must begin a sequence
// ending exactly at position, or the result is -1 without looking further back.
int refDecodePreviousStrict(uint32_t& c, const Byte* data, int position) {
    for (int i = position - 1; i >= 0; --i) {
        if (data[i] >= 0x80 && data[i] <= 0xBF) continue;
        if (data[i] <= 0x7F) {
            c = data[i];
            return i;
        }
        uint32_t value;
        if (refStrict(value, data, position, i) == position) {
            c = value;
            return i;
        }
        return -1;
    }
    return -1;
}

// Works like refFindPrevious but also yields the value. A failed refStrict leaves c untouched, so
// c holds only the character finally returned.
int refDecodePrevious(uint32_t& c, const Byte* data, int position) {
    for (int i = position - 1; i >= 0; --i) {
        if (data[i] <= 0x7F) {
            c = data[i];
            return i;
        }
        if (data[i] <= 0xBF) continue;
        if (refStrict(c, data, position, i) != -1) return i;
    }
    return -1;
}

// Every operation at every position of the data against the model.
void checkAgainstModel(const ICharEncoding& encoding, const Byte* data, int length) {
    for (int position = 0; position <= length; ++position) {
        // Both outputs start equal. c is compared only when the call succeeded, since nothing is
        // demanded of it on -1.
        uint32_t c = 0xDEADBEEF, expected = 0xDEADBEEF;
        int next = encoding.decodeCharStrict(c, data, length, position);
        int expectedNext = refStrict(expected, data, length, position);
        CHECK_SAME(next, expectedNext) << "decodeCharStrict at " << position;
        if (next != -1) {
            CHECK_SAME(c, expected);
        }

        CHECK_SAME(encoding.getCharSize(data, length, position), refCharSize(data, length, position));

        next = encoding.decodeChar(c, data, length, position);
        expectedNext = refDecodeChar(expected, data, length, position);
        CHECK_SAME(next, expectedNext) << "decodeChar at " << position;
        if (next != -1) {
            CHECK_SAME(c, expected);
        }

        CHECK_SAME(encoding.findValidChar(data, length, position), refFindValid(data, length, position));
        CHECK_SAME(encoding.countChars(data, length, position), refCountChars(data, length, position));
        CHECK_SAME(encoding.findPreviousChar(data, length, position), refFindPrevious(data, position))
            << "findPreviousChar at " << position;

        int start = encoding.decodePreviousCharStrict(c, data, length, position);
        int expectedStart = refDecodePreviousStrict(expected, data, position);
        CHECK_SAME(start, expectedStart) << "decodePreviousCharStrict at " << position;
        if (start != -1) {
            CHECK_SAME(c, expected);
        }

        start = encoding.decodePreviousChar(c, data, length, position);
        expectedStart = refDecodePrevious(expected, data, position);
        CHECK_SAME(start, expectedStart) << "decodePreviousChar at " << position;
        if (start != -1) {
            CHECK_SAME(c, expected);
        }

        // Batches: forwards and backwards over the whole rest of the data.
        uint32_t codes[5];
        int positions[5];
        int count = -1;
        // positions[i] must be where the i-th lenient decode began, before any bytes it skipped.
        // When fewer than 5 characters are found, the entry after the last must hold the end
        // position. The end must equal where the model stopped.
        int end = encoding.decodeChars(codes, 5, count, data, length, position, positions);
        int p = position;
        int i = 0;
        for (; i < 5; ++i) {
            CHECK_SAME(positions[i], p);
            int q = refDecodeChar(expected, data, length, p);
            if (q == -1) break;
            CHECK_SAME(codes[i], expected);
            p = q;
        }
        CHECK_SAME(count, i);
        CHECK_SAME(end, p);

        // Backward, positions[i] is the start of the i-th character found walking back from
        // position. The result is the last start reached, or position itself if none.
        end = encoding.decodeCharsBackward(codes, 5, count, data, length, position, positions);
        p = position;
        i = 0;
        for (; i < 5; ++i) {
            int q = refDecodePrevious(expected, data, p);
            if (q == -1) break;
            CHECK_SAME(codes[i], expected);
            CHECK_SAME(positions[i], q);
            p = q;
        }
        CHECK_SAME(count, i);
        CHECK_SAME(end, p);
    }
    // n runs to length + 1. Every character takes at least one byte, so the last count can never
    // be reached and always checks the -1 case.
    for (int n = 0; n <= length + 1; ++n) {
        CHECK_SAME(encoding.getCharOffset(data, length, n), refCharOffset(data, length, n)) << "n " << n;
    }
}

// ---------------------------------------------------------------------------

TEST(CharEncodingUTF8Test, IdentityAndSingleton) {
    const P<CUTF8CharEncoding>& first = getUTF8CharEncoding();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), getUTF8CharEncoding().get());
    const ICharEncoding& encoding = *first;
    EXPECT_EQ(encoding.getId(), ENCODING_UTF8);
    // memcmp checks the in-memory bytes of the id against "UTF8", not just the numeric value.
    int32_t id = encoding.getId();
    EXPECT_EQ(std::memcmp(&id, "UTF8", 4), 0);
    EXPECT_STREQ(encoding.getName(), "UTF-8");
    EXPECT_EQ(encoding.getMaxCharSize(), 4);
    EXPECT_TRUE(encoding.canDecodeBackward());
}

TEST(CharEncodingUTF8Test, RoundTripsEveryCodePoint) {
    const ICharEncoding& encoding = utf8();
    // One buffer of each exact size, reused.
    ExactBytes buffers[5] = {ExactBytes(0), ExactBytes(1), ExactBytes(2), ExactBytes(3), ExactBytes(4)};
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        std::vector<Byte> expected = test::referenceUTF8(c);
        int size = static_cast<int>(expected.size());
        // The model's byte count covers surrogates too, so 0xD800..0xDFFF must report 3.
        CHECK_SAME(encoding.getEncodedSize(c), size) << std::hex << c;
        // buffers[size] is used so the encoded sequence fills its buffer exactly, with nothing
        // after it.
        ExactBytes& buffer = buffers[size];
        CHECK_SAME(encoding.encodeChar(c, buffer.data(), size, 0), size) << std::hex << c;
        CHECK_SAME(std::memcmp(buffer.data(), expected.data(), size), 0) << std::hex << c;

        uint32_t decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeCharStrict(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeChar(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        CHECK_SAME(encoding.getCharSize(buffer.data(), size, 0), size);
        CHECK_SAME(encoding.countChars(buffer.data(), size, 0), 1);
        // The single sequence ends exactly at size, so stepping back from size must land on 0.
        CHECK_SAME(encoding.findPreviousChar(buffer.data(), size, size), 0);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousCharStrict(decoded, buffer.data(), size, size), 0);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodePreviousChar(decoded, buffer.data(), size, size), 0);
        CHECK_SAME(decoded, c);
        // Every proper prefix, in a buffer of its exact size, is a truncated
        // sequence.
        for (int cut = 1; cut < size; ++cut) {
            ExactBytes& truncated = buffers[cut];
            std::memcpy(truncated.data(), expected.data(), cut);
            CHECK_SAME(encoding.decodeCharStrict(decoded, truncated.data(), cut, 0), -1);
            CHECK_SAME(encoding.decodeChar(decoded, truncated.data(), cut, 0), -1);
            CHECK_SAME(encoding.getCharSize(truncated.data(), cut, 0), -1);
            CHECK_SAME(encoding.countChars(truncated.data(), cut, 0), 0);
            // Each prefix keeps its lead, but the lead's sequence would cross cut, so backward
            // searches find no start. For E2 82 alone, neither byte qualifies.
            CHECK_SAME(encoding.findPreviousChar(truncated.data(), cut, cut), -1);
            CHECK_SAME(encoding.decodePreviousChar(decoded, truncated.data(), cut, cut), -1);
            CHECK_SAME(encoding.decodePreviousCharStrict(decoded, truncated.data(), cut, cut), -1);
        }
    }
}

TEST(CharEncodingUTF8Test, EncodesAtPositionAndOnlyWithRoom) {
    const ICharEncoding& encoding = utf8();
    // These values take 1, 2, 3 and 4 bytes. Every room smaller than the size is tried below, with
    // the character written at position 2.
    for (uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        int size = encoding.getEncodedSize(c);
        // Without room: nothing written, position unchanged.
        for (int room = 0; room < size; ++room) {
            ExactBytes buffer(2 + room);
            std::memset(buffer.data(), 0x55, buffer.length());
            EXPECT_EQ(encoding.encodeChar(c, buffer.data(), buffer.length(), 2), 2);
            for (int i = 0; i < buffer.length(); ++i) EXPECT_EQ(buffer[i], 0x55);
        }
        // At a position inside the buffer.
        ExactBytes buffer(3 + size);
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), buffer.length(), 3), 3 + size);
        uint32_t decoded = 0;
        EXPECT_EQ(encoding.decodeCharStrict(decoded, buffer.data(), buffer.length(), 3), 3 + size);
        EXPECT_EQ(decoded, c);
    }
}

// For values above 0x10FFFF, getEncodedSize is 0 and encodeChar returns the position it was given
// (0, then 5). The buffer must stay all zero afterwards.
TEST(CharEncodingUTF8Test, RefusesValuesAboveUnicode) {
    const ICharEncoding& encoding = utf8();
    for (uint32_t c : {0x110000u, 0x1FFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(encoding.getEncodedSize(c), 0);
        ExactBytes buffer(8);
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 8, 0), 0);
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 8, 5), 5);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], 0);
    }
}

// Each boundary value is checked on both sides: sizes change at 0x80, 0x800 and 0x10000. The
// surrogate 0xD800 still takes 3 bytes, and 0x110000 takes none.
TEST(CharEncodingUTF8Test, EncodedSizes) {
    const ICharEncoding& encoding = utf8();
    EXPECT_EQ(encoding.getEncodedSize(0), 1);
    EXPECT_EQ(encoding.getEncodedSize(0x7F), 1);
    EXPECT_EQ(encoding.getEncodedSize(0x80), 2);
    EXPECT_EQ(encoding.getEncodedSize(0x7FF), 2);
    EXPECT_EQ(encoding.getEncodedSize(0x800), 3);
    EXPECT_EQ(encoding.getEncodedSize(0xD800), 3);
    EXPECT_EQ(encoding.getEncodedSize(0xFFFF), 3);
    EXPECT_EQ(encoding.getEncodedSize(0x10000), 4);
    EXPECT_EQ(encoding.getEncodedSize(0x10FFFF), 4);
    EXPECT_EQ(encoding.getEncodedSize(0x110000), 0);
}

TEST(CharEncodingUTF8Test, SurrogateCodePointsEncodeAsThreeBytes) {
    const ICharEncoding& encoding = utf8();
    ExactBytes buffer(3);
    // 0xD800 splits into 0xD, 0x20 and 0x00 (12, 6 and 0 bits down), giving ED A0 80.
    EXPECT_EQ(encoding.encodeChar(0xD800, buffer.data(), 3, 0), 3);
    EXPECT_EQ(buffer[0], 0xED);
    EXPECT_EQ(buffer[1], 0xA0);
    EXPECT_EQ(buffer[2], 0x80);
}

TEST(CharEncodingUTF8Test, SpecEdgeCasesOfTheTable) {
    const ICharEncoding& encoding = utf8();
    uint32_t c = 0;
    {
        // C0 80 is invalid: decodeChar skips both bytes.
        ExactBytes data{0xC0, 0x80};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 2, 0), -1);
        // After C0 fails, the lone 80 fails as well, so nothing valid remains and the result is
        // -1.
        EXPECT_EQ(encoding.decodeChar(c, data.data(), 2, 0), -1);
        EXPECT_EQ(encoding.getCharSize(data.data(), 2, 0), -1);
        EXPECT_EQ(encoding.findValidChar(data.data(), 2, 0), -1);
        EXPECT_EQ(encoding.countChars(data.data(), 2, 0), 0);
        ExactBytes withA{0xC0, 0x80, 0x41};
        // With 'A' after the bad pair, the lenient decode skips both bytes and returns 3, and the
        // valid character is found at 2.
        EXPECT_EQ(encoding.decodeChar(c, withA.data(), 3, 0), 3);
        EXPECT_EQ(c, 0x41u);
        EXPECT_EQ(encoding.findValidChar(withA.data(), 3, 0), 2);
    }
    {
        ExactBytes data{0xC1, 0x81};
        // C1 81 is an over-long form: (0xC1 - 0xC0)*64 + 1 = 0x41. It is still accepted strictly.
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 2, 0), 2);
        EXPECT_EQ(c, 0x41u);
    }
    {
        ExactBytes data{0xE0, 0x80, 0x80};
        // E0 80 80 is an over-long encoding of zero and is accepted.
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 3, 0), 3);
        EXPECT_EQ(c, 0u);
    }
    {
        ExactBytes data{0xED, 0xA0, 0x80};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 3, 0), 3);
        EXPECT_EQ(c, 0xD800u);
    }
    {
        ExactBytes data{0xF4, 0x90, 0x80, 0x80};
        // F4 90 80 80 computes to 0x110000, one past the range, so all three calls find nothing.
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, 0), -1);
        EXPECT_EQ(encoding.decodeChar(c, data.data(), 4, 0), -1);
        EXPECT_EQ(encoding.countChars(data.data(), 4, 0), 0);
    }
    {
        ExactBytes data{0xF4, 0x8F, 0xBF, 0xBF};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, 0), 4);
        EXPECT_EQ(c, 0x10FFFFu);
    }
    {
        ExactBytes data{0xF0, 0x90, 0x80, 0x80};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, 0), 4);
        EXPECT_EQ(c, 0x10000u);
    }
    {
        // 4-byte over-long forms are within 0x10FFFF and decode by the table.
        ExactBytes data{0xF0, 0x80, 0x81, 0x81};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, 0), 4);
        EXPECT_EQ(c, 0x41u);
    }
    {
        ExactBytes data{0xF8, 0x80, 0x80, 0x80, 0x80};
        // 0xF8 has no table entry, and the rest are continuation bytes, so no position in any
        // direction starts a character.
        for (int position = 0; position < 5; ++position) {
            EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 5, position), -1);
            EXPECT_EQ(encoding.decodeChar(c, data.data(), 5, position), -1);
            EXPECT_EQ(encoding.findValidChar(data.data(), 5, position), -1);
        }
        EXPECT_EQ(encoding.countChars(data.data(), 5, 0), 0);
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 5, 5), -1);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 5, 5), -1);
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 5, 5), -1);
    }
    // Each of these is either a continuation byte or a lead outside the table, so decoding fails
    // at the lead whatever follows.
    for (int lead : {0x80, 0xBF, 0xC0, 0xF8, 0xFB, 0xFC, 0xFE, 0xFF}) {
        ExactBytes data{lead, 0x80, 0x80, 0x80};
        EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 4, 0), -1) << lead;
    }
}

TEST(CharEncodingUTF8Test, TruncatedSequencesAtTheEndAreInvalid) {
    const ICharEncoding& encoding = utf8();
    uint32_t c = 0;
    ExactBytes data{0x41, 0xE2, 0x82};  // 'A' and two bytes of the euro sign
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 3, 1), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 3, 1), -1);
    // Only 'A' is counted; the truncated E2 82 contributes no character.
    EXPECT_EQ(encoding.countChars(data.data(), 3, 0), 1);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 3, 1), 1);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 3, 2), -1);
    // Backward from 3: 0x82 is skipped, and E2 would need bytes 1..3, crossing 3. The plain forms
    // therefore reach 'A', while the strict form stops at E2 and fails.
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 3, 3), 0);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 3, 3), -1);
    EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 3, 3), 0);
    EXPECT_EQ(c, 0x41u);
    // The same bytes with a length that cuts the full sequence.
    ExactBytes full{0xE2, 0x82, 0xAC};
    // A limit of 2 cuts the sequence even though its third byte is in memory.
    EXPECT_EQ(encoding.decodeCharStrict(c, full.data(), 2, 0), -1);
    EXPECT_EQ(encoding.decodeCharStrict(c, full.data(), 3, 0), 3);
    EXPECT_EQ(c, 0x20ACu);
    // A lead byte alone at the very end.
    for (int lead : {0xC3, 0xE2, 0xF0}) {
        ExactBytes alone{lead};
        EXPECT_EQ(encoding.decodeCharStrict(c, alone.data(), 1, 0), -1);
        EXPECT_EQ(encoding.decodeChar(c, alone.data(), 1, 0), -1);
        EXPECT_EQ(encoding.findValidChar(alone.data(), 1, 0), -1);
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, alone.data(), 1, 1), -1);
    }
}

TEST(CharEncodingUTF8Test, BackwardWithStrayContinuationBytes) {
    const ICharEncoding& encoding = utf8();
    uint32_t c = 0;
    {
        // 'A' then a stray continuation byte: the strict form ignores it.
        ExactBytes data{0x41, 0x80};
        // The stray 0x80 lies between 'A' and the position. The strict form still accepts 'A',
        // because ASCII ends the backward scan without needing to end at the position.
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 2, 2), 0);
        EXPECT_EQ(c, 0x41u);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 2, 2), 0);
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 2, 2), 0);
    }
    {
        // é then a stray continuation byte: the character ends before the
        // position, so the strict form fails and the plain one returns it.
        ExactBytes data{0xC3, 0xA9, 0x80};
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 3, 3), -1);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 3, 3), 0);
        EXPECT_EQ(c, 0xE9u);
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 3, 3), 0);
    }
    {
        // A position inside a character: the lead does not fit before it.
        ExactBytes data{0x41, 0xE2, 0x82, 0xAC};
        // Position 3 cuts the euro sign: E2 at 1 needs bytes 1..3, one past 3. The plain forms
        // pass it to reach 'A', while the strict form stops at E2 and fails. From 4 the sequence
        // fits exactly and starts at 1.
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 4, 3), 0);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 4, 3), 0);
        EXPECT_EQ(c, 0x41u);
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 4, 3), -1);
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 4, 4), 1);
        EXPECT_EQ(c, 0x20ACu);
    }
    {
        // Only continuation bytes: the start is reached.
        ExactBytes data{0x80, 0xBF};
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 2, 2), -1);
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 2, 2), -1);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 2, 2), -1);
    }
    {
        // An invalid lead with top bits set is passed over by the plain forms
        // and decides (-1) for the strict one.
        ExactBytes data{0x41, 0xFF};
        EXPECT_EQ(encoding.findPreviousChar(data.data(), 2, 2), 0);
        EXPECT_EQ(encoding.decodePreviousChar(c, data.data(), 2, 2), 0);
        // 0xFF is above 0xBF, so it is not skipped as a continuation byte, and the strict form
        // decides on it.
        EXPECT_EQ(encoding.decodePreviousCharStrict(c, data.data(), 2, 2), -1);
    }
    ExactBytes empty(0);
    // On empty data every backward search from 0 finds nothing.
    EXPECT_EQ(encoding.findPreviousChar(empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodePreviousChar(c, empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.decodePreviousCharStrict(c, empty.data(), 0, 0), -1);
}

TEST(CharEncodingUTF8Test, CharOffset) {
    const ICharEncoding& encoding = utf8();
    ExactBytes empty(0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 1), -1);
    // A negative count, like 0, gives offset 0.
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, -3), 0);
    ExactBytes data{0x41, 0x80, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0x42};
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 1), 1);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 2), 4);  // the stray byte skipped
    // F0 9F 98 80 occupies bytes 4..7, so the third character ends at 8. 'B' ends at 9, and a
    // fifth character does not exist.
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 3), 8);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 4), 9);
    EXPECT_EQ(encoding.getCharOffset(data.data(), 9, 5), -1);
    EXPECT_EQ(encoding.countChars(data.data(), 9, 0), 4);
    // From 1 the stray byte is skipped rather than counted, leaving 3 characters.
    EXPECT_EQ(encoding.countChars(data.data(), 9, 1), 3);
    EXPECT_EQ(encoding.countChars(data.data(), 9, 9), 0);
}

TEST(CharEncodingUTF8Test, DecodeCharsRecordsStartsBeforeSkippedBytes) {
    const ICharEncoding& encoding = utf8();
    ExactBytes data{0x41, 0x80, 0x42, 0xC3, 0xA9};
    uint32_t codes[8];
    int positions[8];
    int count = -1;
    EXPECT_EQ(encoding.decodeChars(codes, 8, count, data.data(), 5, 0, positions), 5);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], 0x41u);
    EXPECT_EQ(codes[1], 0x42u);
    EXPECT_EQ(codes[2], 0xE9u);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], 1);  // where the decoding started, before the stray byte
    EXPECT_EQ(positions[2], 3);
    // A smaller maximum stops early; no positions array is fine.
    EXPECT_EQ(encoding.decodeChars(codes, 2, count, data.data(), 5, 0, nullptr), 3);
    EXPECT_EQ(count, 2);
    // A maximum of 0 decodes nothing and returns the start position 2.
    EXPECT_EQ(encoding.decodeChars(codes, 0, count, data.data(), 5, 2, nullptr), 2);
    EXPECT_EQ(count, 0);
    // Nothing to decode: the start position.
    EXPECT_EQ(encoding.decodeChars(codes, 8, count, data.data(), 5, 5, positions), 5);
    EXPECT_EQ(count, 0);

    // Walking back from 5: é starts at 3 and 'B' at 2. Then 0x80 is passed over, and 'A' is found
    // at 0.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 8, count, data.data(), 5, 5, positions), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], 0xE9u);
    EXPECT_EQ(codes[1], 0x42u);
    EXPECT_EQ(codes[2], 0x41u);
    EXPECT_EQ(positions[0], 3);
    EXPECT_EQ(positions[1], 2);
    EXPECT_EQ(positions[2], 0);
    // One character only: é, so the result is its start, 3.
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 1, count, data.data(), 5, 5, nullptr), 3);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(encoding.decodeCharsBackward(codes, 8, count, data.data(), 5, 0, positions), 0);
    EXPECT_EQ(count, 0);
}

TEST(CharEncodingUTF8Test, TerminatedSize) {
    const ICharEncoding& encoding = utf8();
    EXPECT_EQ(encoding.getTerminatedSize(""), 0);
    // The size is the count of bytes before the first zero byte. The two-byte é plus 'x' makes 3.
    EXPECT_EQ(encoding.getTerminatedSize("abc"), 3);
    EXPECT_EQ(encoding.getTerminatedSize("\xC3\xA9x"), 3);
}

// Every 1- and 2-byte input is run through the model. HasFatalFailure after each input stops at
// the first fatal failure and reports the bytes involved.
TEST(CharEncodingUTF8Test, EveryOneAndTwoByteInputMatchesTheModel) {
    const ICharEncoding& encoding = utf8();
    ExactBytes empty(0);
    checkAgainstModel(encoding, empty.data(), 0);
    ExactBytes one(1);
    for (int a = 0; a < 256; ++a) {
        one.data()[0] = static_cast<Byte>(a);
        checkAgainstModel(encoding, one.data(), 1);
        if (HasFatalFailure()) FAIL() << "input " << a;
    }
    ExactBytes two(2);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            two.data()[0] = static_cast<Byte>(a);
            two.data()[1] = static_cast<Byte>(b);
            checkAgainstModel(encoding, two.data(), 2);
            if (HasFatalFailure()) FAIL() << "input " << a << " " << b;
        }
    }
}

// Every 3-byte input, in 16 shards of 16 lead bytes so that they run in
// parallel.
class CharEncodingUTF8ThreeByteTest : public testing::TestWithParam<int> {};

// Shard k takes leads 16k..16k+15 with all second and third bytes, so the 16 shards together cover
// all 16,777,216 three-byte inputs.
TEST_P(CharEncodingUTF8ThreeByteTest, EveryInputMatchesTheModel) {
    const ICharEncoding& encoding = utf8();
    ExactBytes three(3);
    for (int a = GetParam() * 16; a < GetParam() * 16 + 16; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int d = 0; d < 256; ++d) {
                three.data()[0] = static_cast<Byte>(a);
                three.data()[1] = static_cast<Byte>(b);
                three.data()[2] = static_cast<Byte>(d);
                checkAgainstModel(encoding, three.data(), 3);
                if (HasFatalFailure()) FAIL() << "input " << a << " " << b << " " << d;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CharEncodingUTF8ThreeByteTest, testing::Range(0, 16));

TEST(CharEncodingUTF8Test, FourByteInputsWithInterestingBytesMatchTheModel) {
    const ICharEncoding& encoding = utf8();
    // The values sit on the edges of the table's ranges and of the continuation range. That makes
    // 20^4 = 160,000 four-byte inputs.
    const int interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0, 0xC1,
                               0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFF};
    ExactBytes four(4);
    for (int a : interesting)
        for (int b : interesting)
            for (int c : interesting)
                for (int d : interesting) {
                    four.data()[0] = static_cast<Byte>(a);
                    four.data()[1] = static_cast<Byte>(b);
                    four.data()[2] = static_cast<Byte>(c);
                    four.data()[3] = static_cast<Byte>(d);
                    checkAgainstModel(encoding, four.data(), 4);
                    if (HasFatalFailure()) FAIL() << a << " " << b << " " << c << " " << d;
                }
}

// Positions at or past the length, and a negative one for the strict form, find nothing forward.
// Position 0 finds nothing backward. The count from the end is 0.
TEST(CharEncodingUTF8Test, PositionsOutsideTheDataFindNothing) {
    const ICharEncoding& encoding = utf8();
    ExactBytes data{0x41, 0x42};
    uint32_t c = 0;
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 2, 2), -1);
    EXPECT_EQ(encoding.decodeChar(c, data.data(), 2, 7), -1);
    EXPECT_EQ(encoding.decodeCharStrict(c, data.data(), 2, -1), -1);
    EXPECT_EQ(encoding.getCharSize(data.data(), 2, 2), -1);
    EXPECT_EQ(encoding.findValidChar(data.data(), 2, 2), -1);
    EXPECT_EQ(encoding.countChars(data.data(), 2, 2), 0);
    EXPECT_EQ(encoding.findPreviousChar(data.data(), 2, 0), -1);
}

} // namespace
} // namespace peru
