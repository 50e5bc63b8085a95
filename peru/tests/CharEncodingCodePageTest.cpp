// Tests of the code-page encoding as realised on Linux: the ANSI code page is UTF-8; well-formed
// UTF-8 sequences decode without the locale, any other byte decodes alone as
// its Windows-1252 character, encoding writes UTF-8.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "charEncodingTestSupport.h"
#include "peru/CCPCharEncoding.h"
#include "peru/CMethodNotImplementedError.h"

namespace peru {
namespace {

using test::Byte;
using test::ExactBytes;

// Every test works through the shared singleton's ICharEncoding interface.
const ICharEncoding& codePage() { return *getCPCharEncoding(); }

// ---------------------------------------------------------------------------
// A reference model: a sequence is well-formed when it is the standard UTF-8
// form of a Unicode scalar value; any other byte is its Windows-1252
// character.

uint32_t windows1252(Byte byte) {
    // Gives the Unicode value the tests expect for a byte decoded alone; bytes not listed map to
    // their own value.
    switch (byte) {
    case 0x80: return 0x20AC; case 0x82: return 0x201A; case 0x83: return 0x0192;
    case 0x84: return 0x201E; case 0x85: return 0x2026; case 0x86: return 0x2020;
    case 0x87: return 0x2021; case 0x88: return 0x02C6; case 0x89: return 0x2030;
    case 0x8A: return 0x0160; case 0x8B: return 0x2039; case 0x8C: return 0x0152;
    case 0x8E: return 0x017D; case 0x91: return 0x2018; case 0x92: return 0x2019;
    case 0x93: return 0x201C; case 0x94: return 0x201D; case 0x95: return 0x2022;
    case 0x96: return 0x2013; case 0x97: return 0x2014; case 0x98: return 0x02DC;
    case 0x99: return 0x2122; case 0x9A: return 0x0161; case 0x9B: return 0x203A;
    case 0x9C: return 0x0153; case 0x9E: return 0x017E; case 0x9F: return 0x0178;
    default: return byte;  // ASCII, Latin-1, and 0x81 0x8D 0x8F 0x90 0x9D
    }
}

// True for Unicode scalar values: at most 0x10FFFF and outside the surrogate range 0xD800 to
// 0xDFFF.
bool isScalarValue(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Returns the position after a well-formed UTF-8 sequence and stores its value, or -1. For 0xC3
// 0xA9, size 1 fails the lead test and size 2 matches (0xC3 & 0xE0 == 0xC0). The value starts at
// 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, whose shortest form is 2 bytes, so the result is
// position + 2.
int refWellFormed(uint32_t& c, const Byte* data, int length, int position) {
    // Indexed by sequence size: a lead byte starts a size-n sequence when its bits under
    // leadMask[n] equal leadBits[n], and no byte from 0xF8 up matches any size.
    static const Byte leadMask[5] = {0, 0x80, 0xE0, 0xF0, 0xF8};
    static const Byte leadBits[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    // Sizes that would run past length are never tried, so a sequence cut off by the end is not
    // well-formed.
    for (int size = 1; size <= 4 && position + size <= length; ++size) {
        if ((data[position] & leadMask[size]) != leadBits[size]) continue;
        uint32_t value = data[position] & static_cast<Byte>(~leadMask[size]);
        bool continuations = true;
        for (int i = 1; i < size; ++i) {
            // The value keeps accumulating after a bad continuation; the flag alone rejects the
            // size.
            if ((data[position + i] & 0xC0) != 0x80) continuations = false;
            value = (value << 6) | (data[position + i] & 0x3F);
        }
        if (!continuations || !isScalarValue(value)) continue;
        // Rejects over-long forms: 0xC0 0x80 yields 0, whose shortest form is 1 byte, not 2.
        int canonicalSize = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (canonicalSize != size) continue;  // over-long
        c = value;
        return position + size;
    }
    return -1;
}

// At the end there is no character (-1). Otherwise a well-formed sequence wins, else the single
// byte is taken alone, so every position before the end starts exactly one character.
int refDecode(uint32_t& c, const Byte* data, int length, int position) {
    if (position >= length) return -1;
    int next = refWellFormed(c, data, length, position);
    if (next != -1) return next;
    c = windows1252(data[position]);
    return position + 1;
}

// Checks every per-position query of the encoding against the model; the 8-entry arrays limit the
// input to at most 7 bytes.
void checkAgainstModel(const ICharEncoding& encoding, const Byte* data, int length) {
    // The model's character at each position, and the count from there on.
    uint32_t codeAt[8];
    int nextAt[8];
    int totalFrom[8];
    for (int position = 0; position <= length; ++position) {
        // nextAt[length] is -1, marking that no character starts at the end.
        nextAt[position] = refDecode(codeAt[position], data, length, position);
    }
    totalFrom[length] = 0;
    for (int position = length - 1; position >= 0; --position) {
        // nextAt[position] is always greater than position, so walking backward finds totalFrom
        // already set there; for 0xE9 'A' totalFrom is {2, 1, 0}.
        totalFrom[position] = 1 + totalFrom[nextAt[position]];
    }
    for (int position = 0; position <= length; ++position) {
        // A value above 0x10FFFF, so an output left unwritten cannot equal a model value.
        uint32_t c = 0xDEADBEEF;
        int expectedNext = nextAt[position];
        int next = encoding.decodeCharStrict(c, data, length, position);
        CHECK_SAME(next, expectedNext) << "decodeCharStrict at " << position;
        if (next != -1) {
            CHECK_SAME(c, codeAt[position]) << "decodeCharStrict at " << position;
        }
        // The model decodes every byte, so the lenient decoder must give exactly the strict
        // decoder's answers.
        next = encoding.decodeChar(c, data, length, position);
        CHECK_SAME(next, expectedNext) << "decodeChar at " << position;
        if (next != -1) {
            CHECK_SAME(c, codeAt[position]) << "decodeChar at " << position;
        }
        int size = encoding.getCharSize(data, length, position);
        CHECK_SAME(size, expectedNext == -1 ? -1 : expectedNext - position);
        if (position < length) {
            ASSERT_GE(size, 1);  // every byte position starts a character
            ASSERT_LE(size, 4);
        }
        // Every position before the end already starts a character, so the next valid one is the
        // position itself.
        CHECK_SAME(encoding.findValidChar(data, length, position), position < length ? position : -1);
        CHECK_SAME(encoding.countChars(data, length, position), totalFrom[position]);

        // A batch, against walking the model.
        uint32_t codes[5];
        int positions[5];
        int count = -1;
        // Decodes up to 5 codes. positions gets each character's start and, when the input ends
        // first, the end position as the entry after the last one.
        int end = encoding.decodeChars(codes, 5, count, data, length, position, positions);
        int p = position;
        int i = 0;
        // Walks the model in step with the batch, and i ends as the number of characters taken, at
        // most 5.
        for (; i < 5; ++i) {
            CHECK_SAME(positions[i], p);
            if (p == length) break;
            CHECK_SAME(codes[i], codeAt[p]);
            p = nextAt[p];
        }
        CHECK_SAME(count, i);
        CHECK_SAME(end, p);
    }
    int offset = 0;
    // Offset of the n-th character: n equal to the character count gives length, and one more
    // gives -1, which then stays -1. For 0xC3 0xA9, n = 0, 1, 2, 3 give 0, 2, -1, -1.
    for (int n = 0; n <= length + 1; ++n) {
        CHECK_SAME(encoding.getCharOffset(data, length, n), offset) << "n " << n;
        if (offset != -1) offset = nextAt[offset];
    }
}

// ---------------------------------------------------------------------------

TEST(CharEncodingCodePageTest, IdentityAndSingleton) {
    const P<CCPCharEncoding>& first = getCPCharEncoding();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), getCPCharEncoding().get());
    const ICharEncoding& encoding = *first;
    EXPECT_EQ(encoding.getId(), ENCODING_CODE_PAGE);
    int32_t id = encoding.getId();
    // Compares the id's four bytes as laid out in memory with the letters CDPG.
    EXPECT_EQ(std::memcmp(&id, "CDPG", 4), 0);
    EXPECT_STREQ(encoding.getName(), "CodePage");
    EXPECT_EQ(encoding.getMaxCharSize(), 4);
    EXPECT_FALSE(encoding.canDecodeBackward());
}

TEST(CharEncodingCodePageTest, BackwardOperationsThrow) {
    const ICharEncoding& encoding = codePage();
    ExactBytes data{'a', 'b'};
    uint32_t c = 0;
    uint32_t codes[2];
    int count = 0;
    // As canDecodeBackward reports, backward decoding is not provided, so each backward entry
    // point throws.
    EXPECT_THROW(encoding.findPreviousChar(data.data(), 2, 2), CMethodNotImplementedError);
    EXPECT_THROW(encoding.decodePreviousCharStrict(c, data.data(), 2, 2), CMethodNotImplementedError);
    EXPECT_THROW(encoding.decodePreviousChar(c, data.data(), 2, 2), CMethodNotImplementedError);
    EXPECT_THROW(encoding.decodeCharsBackward(codes, 2, count, data.data(), 2, 2, nullptr),
                 CMethodNotImplementedError);
    // The error names no method.
    try {
        encoding.decodePreviousChar(c, data.data(), 2, 2);
        FAIL() << "no exception";
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_TRUE(error.getMethodName()->isEmpty());
    }
}

TEST(CharEncodingCodePageTest, DecodesUTF8Sequences) {
    const ICharEncoding& encoding = codePage();
    uint32_t c = 0;
    {
        ExactBytes data{0xC3, 0xA9};  // "é" is one character
        EXPECT_EQ(encoding.countChars(data.data(), 2, 0), 1);
        EXPECT_EQ(encoding.getCharSize(data.data(), 2, 0), 2);
        EXPECT_EQ(encoding.decodeChar(c, data.data(), 2, 0), 2);
        EXPECT_EQ(c, 0xE9u);
    }
    {
        // A 3-byte sequence, a 4-byte sequence, then 'x': three characters starting at offsets 0,
        // 3 and 7.
        ExactBytes data{0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 'x'};
        uint32_t codes[4];
        int positions[4];
        int count = 0;
        EXPECT_EQ(encoding.decodeChars(codes, 4, count, data.data(), 8, 0, positions), 8);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(codes[0], 0x20ACu);
        EXPECT_EQ(codes[1], 0x1F600u);
        EXPECT_EQ(codes[2], uint32_t('x'));
        EXPECT_EQ(positions[1], 3);
        EXPECT_EQ(positions[2], 7);
        EXPECT_EQ(encoding.countChars(data.data(), 8, 0), 3);
        // Character 2, 'x', starts at byte 7.
        EXPECT_EQ(encoding.getCharOffset(data.data(), 8, 2), 7);
    }
}

TEST(CharEncodingCodePageTest, OtherBytesDecodeAloneAsWindows1252) {
    const ICharEncoding& encoding = codePage();
    uint32_t c = 0;
    {
        ExactBytes data{0xE9};  // a lone Latin-1 byte
        EXPECT_EQ(encoding.decodeChar(c, data.data(), 1, 0), 1);
        EXPECT_EQ(c, 0xE9u);
    }
    {
        ExactBytes data{0xE9, 'A'};
        // 'A' is not a continuation byte, so 0xE9 cannot start a 2-byte sequence and each byte
        // counts as a character.
        EXPECT_EQ(encoding.countChars(data.data(), 2, 0), 2);
        EXPECT_EQ(encoding.decodeChar(c, data.data(), 2, 0), 1);
        EXPECT_EQ(c, 0xE9u);
    }
    ExactBytes one(1);
    // A lone byte from 0x80 up is never well-formed, so each one takes the single-byte path, in
    // strict decoding too.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        one.data()[0] = static_cast<Byte>(byte);
        EXPECT_EQ(encoding.decodeCharStrict(c, one.data(), 1, 0), 1);
        EXPECT_EQ(c, windows1252(static_cast<Byte>(byte))) << byte;
    }
    // Spot checks of the table, and the five undefined bytes.
    const std::pair<int, uint32_t> table[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x99, 0x2122},
                                              {0x9F, 0x0178}, {0x81, 0x81},   {0x8D, 0x8D},
                                              {0x8F, 0x8F},   {0x90, 0x90},   {0x9D, 0x9D},
                                              {0xA0, 0xA0},   {0xFF, 0xFF}};
    for (auto [byte, expected] : table) {
        one.data()[0] = static_cast<Byte>(byte);
        EXPECT_EQ(encoding.decodeChar(c, one.data(), 1, 0), 1);
        EXPECT_EQ(c, expected) << byte;
    }
}

TEST(CharEncodingCodePageTest, IllFormedSequencesDecodeByteByByte) {
    const ICharEncoding& encoding = codePage();
    struct Case {
        std::vector<Byte> bytes;
        std::vector<uint32_t> codes;
    };
    // Ill-formed input falls back one byte at a time, and each following byte is examined afresh.
    // In 0xE0 0x9F 0xBF the 3-byte value is 0x7FF, which is over-long, so 0xE0 goes alone, and
    // 0x9F and 0xBF are then stray continuations taken alone.
    const Case cases[] = {
        {{0xC0, 0x80}, {0xC0, 0x20AC}},                       // over-long 2 bytes
        {{0xC1, 0x81}, {0xC1, 0x81}},                         // over-long 2 bytes
        {{0xE0, 0x80, 0x80}, {0xE0, 0x20AC, 0x20AC}},         // over-long 3 bytes
        {{0xE0, 0x9F, 0xBF}, {0xE0, 0x0178, 0xBF}},           // over-long 3 bytes
        {{0xED, 0xA0, 0x80}, {0xED, 0xA0, 0x20AC}},           // surrogate
        {{0xED, 0xBF, 0xBF}, {0xED, 0xBF, 0xBF}},             // surrogate
        {{0xF0, 0x80, 0x81, 0x81}, {0xF0, 0x20AC, 0x81, 0x81}},  // over-long 4 bytes
        {{0xF4, 0x90, 0x80, 0x80}, {0xF4, 0x90, 0x20AC, 0x20AC}},  // above 0x10FFFF
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, {0xF8, 0x02C6, 0x20AC, 0x20AC, 0x20AC}},
        {{0xE2, 0x82}, {0xE2, 0x201A}},                       // cut off by the end
        {{0xF0, 0x9F, 0x98}, {0xF0, 0x0178, 0x02DC}},         // cut off by the end
        {{0xC3, 'A'}, {0xC3, 'A'}},                           // no continuation
        {{0xA9}, {0xA9}},                                     // stray continuation
        // Well-formed boundaries.
        {{0xE0, 0xA0, 0x80}, {0x800}},
        {{0xED, 0x9F, 0xBF}, {0xD7FF}},
        {{0xEE, 0x80, 0x80}, {0xE000}},
        {{0xF0, 0x90, 0x80, 0x80}, {0x10000}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0x10FFFF}},
        {{0xC2, 0x80}, {0x80}},
    };
    for (const Case& entry : cases) {
        ExactBytes data(entry.bytes);
        uint32_t codes[8];
        int count = 0;
        // The single-byte path leaves no byte unread, so decoding consumes the whole input in
        // every case.
        EXPECT_EQ(encoding.decodeChars(codes, 8, count, data.data(), data.length(), 0, nullptr),
                  data.length());
        ASSERT_EQ(count, static_cast<int>(entry.codes.size())) << int(entry.bytes[0]);
        for (int i = 0; i < count; ++i) EXPECT_EQ(codes[i], entry.codes[i]) << int(entry.bytes[0]) << " " << i;
        EXPECT_EQ(encoding.countChars(data.data(), data.length(), 0), count);
    }
}

TEST(CharEncodingCodePageTest, RoundTripsEveryScalarValue) {
    const ICharEncoding& encoding = codePage();
    // buffers[n] holds exactly n bytes, and each character is encoded into the one that matches
    // its UTF-8 size.
    ExactBytes buffers[5] = {ExactBytes(0), ExactBytes(1), ExactBytes(2), ExactBytes(3), ExactBytes(4)};
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates have no encoded form: encodeChar returns the start position unchanged and
        // leaves the 0x55 bytes as they were.
        if (c >= 0xD800 && c <= 0xDFFF) {
            CHECK_SAME(encoding.getEncodedSize(c), 0) << std::hex << c;
            std::memset(buffers[4].data(), 0x55, 4);
            CHECK_SAME(encoding.encodeChar(c, buffers[4].data(), 4, 0), 0);
            CHECK_SAME(encoding.encodeChar(c, buffers[4].data(), 4, 1), 1);
            for (int i = 0; i < 4; ++i) ASSERT_EQ(buffers[4][i], 0x55);
            continue;
        }
        std::vector<Byte> expected = test::referenceUTF8(c);
        int size = static_cast<int>(expected.size());
        CHECK_SAME(encoding.getEncodedSize(c), size) << std::hex << c;
        ExactBytes& buffer = buffers[size];
        CHECK_SAME(encoding.encodeChar(c, buffer.data(), size, 0), size) << std::hex << c;
        CHECK_SAME(std::memcmp(buffer.data(), expected.data(), size), 0) << std::hex << c;
        uint32_t decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeCharStrict(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        decoded = 0xDEADBEEF;
        CHECK_SAME(encoding.decodeChar(decoded, buffer.data(), size, 0), size);
        CHECK_SAME(decoded, c);
        CHECK_SAME(encoding.countChars(buffer.data(), size, 0), 1);
        // Without room nothing is written.
        if (size > 1) {
            ExactBytes& small = buffers[size - 1];
            std::memset(small.data(), 0x55, size - 1);
            CHECK_SAME(encoding.encodeChar(c, small.data(), size - 1, 0), 0);
            for (int i = 0; i < size - 1; ++i) ASSERT_EQ(small[i], 0x55);
        }
    }
}

TEST(CharEncodingCodePageTest, RefusesWhatHasNoUTF8Form) {
    const ICharEncoding& encoding = codePage();
    ExactBytes buffer(8);
    // Surrogates, the first value past 0x10FFFF, and the largest 32-bit value.
    for (uint32_t c : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(encoding.getEncodedSize(c), 0);
        // A refused character returns the start position 3 and writes nothing, so the buffer keeps
        // the zeros the final loop expects.
        EXPECT_EQ(encoding.encodeChar(c, buffer.data(), 8, 3), 3);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], 0);
    // Characters above U+FFFF are stored as four bytes, never dropped.
    EXPECT_EQ(encoding.getEncodedSize(0x1F600), 4);
    // Four bytes written from position 3 end at 7.
    EXPECT_EQ(encoding.encodeChar(0x1F600, buffer.data(), 8, 3), 7);
}

TEST(CharEncodingCodePageTest, CharOffsetEdges) {
    const ICharEncoding& encoding = codePage();
    ExactBytes empty(0);
    // On empty input, character 0 sits at offset 0, the end, and character 1 does not exist.
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 0), 0);
    EXPECT_EQ(encoding.getCharOffset(empty.data(), 0, 1), -1);
    EXPECT_EQ(encoding.countChars(empty.data(), 0, 0), 0);
    uint32_t c = 0;
    EXPECT_EQ(encoding.decodeChar(c, empty.data(), 0, 0), -1);
    EXPECT_EQ(encoding.findValidChar(empty.data(), 0, 0), -1);
}

TEST(CharEncodingCodePageTest, TerminatedSize) {
    const ICharEncoding& encoding = codePage();
    EXPECT_EQ(encoding.getTerminatedSize(""), 0);
    // The size is counted in bytes up to the terminator, not in characters: 'a' plus a 2-byte
    // sequence gives 3.
    EXPECT_EQ(encoding.getTerminatedSize("a\xC3\xA9"), 3);
}

TEST(CharEncodingCodePageTest, EveryOneAndTwoByteInputMatchesTheModel) {
    const ICharEncoding& encoding = codePage();
    ExactBytes empty(0), one(1), two(2);
    // Covers the empty input, all 256 one-byte inputs and all 65536 two-byte inputs.
    checkAgainstModel(encoding, empty.data(), 0);
    for (int a = 0; a < 256; ++a) {
        one.data()[0] = static_cast<Byte>(a);
        checkAgainstModel(encoding, one.data(), 1);
        // An ASSERT failure inside checkAgainstModel returns only from the helper; HasFatalFailure
        // stops the loops here and reports the failing input.
        if (HasFatalFailure()) FAIL() << a;
        for (int b = 0; b < 256; ++b) {
            two.data()[0] = static_cast<Byte>(a);
            two.data()[1] = static_cast<Byte>(b);
            checkAgainstModel(encoding, two.data(), 2);
            if (HasFatalFailure()) FAIL() << a << " " << b;
        }
    }
}

// Every 3-byte input, in 16 shards of 16 lead bytes.
class CharEncodingCodePageThreeByteTest : public testing::TestWithParam<int> {};

TEST_P(CharEncodingCodePageThreeByteTest, EveryInputMatchesTheModel) {
    const ICharEncoding& encoding = codePage();
    ExactBytes three(3);
    // Shard p covers lead bytes 16p to 16p + 15, each with all 65536 following pairs, so the 16
    // shards together cover all 2^24 inputs.
    for (int a = GetParam() * 16; a < GetParam() * 16 + 16; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int d = 0; d < 256; ++d) {
                three.data()[0] = static_cast<Byte>(a);
                three.data()[1] = static_cast<Byte>(b);
                three.data()[2] = static_cast<Byte>(d);
                checkAgainstModel(encoding, three.data(), 3);
                if (HasFatalFailure()) FAIL() << a << " " << b << " " << d;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CharEncodingCodePageThreeByteTest, testing::Range(0, 16));

TEST(CharEncodingCodePageTest, FourByteInputsWithInterestingBytesMatchTheModel) {
    const ICharEncoding& encoding = codePage();
    // 22 values near the edges of the lead and continuation byte ranges; all 22^4 = 234256
    // combinations are checked.
    const int interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                               0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFF};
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

// The decoding and encoding results over a fixed sample, to compare between
// locales.
std::vector<uint32_t> sampleResults(const ICharEncoding& encoding) {
    std::vector<uint32_t> results;
    results.push_back(static_cast<uint32_t>(encoding.getMaxCharSize()));
    ExactBytes two(2);
    for (int a = 0; a < 256; ++a) {
        // Every third second byte and every seventh code point keep the sample small while still
        // touching every lead byte.
        for (int b = 0; b < 256; b += 3) {
            two.data()[0] = static_cast<Byte>(a);
            two.data()[1] = static_cast<Byte>(b);
            uint32_t codes[2];
            int count = 0;
            results.push_back(static_cast<uint32_t>(
                encoding.decodeChars(codes, 2, count, two.data(), 2, 0, nullptr)));
            for (int i = 0; i < count; ++i) results.push_back(codes[i]);
            results.push_back(static_cast<uint32_t>(encoding.countChars(two.data(), 2, 0)));
        }
    }
    ExactBytes four(4);
    // The step of 7 also lands on surrogates, which add a size of 0 and an end of 0 with no bytes.
    for (uint32_t c = 0; c <= 0x10FFFF; c += 7) {
        results.push_back(static_cast<uint32_t>(encoding.getEncodedSize(c)));
        int end = encoding.encodeChar(c, four.data(), 4, 0);
        results.push_back(static_cast<uint32_t>(end));
        for (int i = 0; i < end; ++i) results.push_back(four[i]);
    }
    return results;
}

TEST(CharEncodingCodePageTest, BehaviourDoesNotDependOnTheLocale) {
    const ICharEncoding& encoding = codePage();
    const char* current = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the string returned by setlocale may be overwritten by the next
    // call.
    std::string saved = current ? current : "C";

    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::vector<uint32_t> inC = sampleResults(encoding);
    // UTF-8 locale names differ between systems, so three spellings are tried.
    const char* utf8Locale = std::setlocale(LC_ALL, "C.UTF-8");
    if (!utf8Locale) utf8Locale = std::setlocale(LC_ALL, "C.utf8");
    if (!utf8Locale) utf8Locale = std::setlocale(LC_ALL, "en_US.UTF-8");
    std::vector<uint32_t> inUTF8;
    if (utf8Locale) inUTF8 = sampleResults(encoding);
    // A single-byte locale, when the machine has one.
    const char* latin1Locale = std::setlocale(LC_ALL, "en_US.ISO-8859-1");
    std::vector<uint32_t> inLatin1;
    if (latin1Locale) inLatin1 = sampleResults(encoding);
    // The locale is restored before any assertion, since a failed ASSERT returns at once and would
    // leave the process in a changed locale.
    std::setlocale(LC_ALL, saved.c_str());

    ASSERT_NE(utf8Locale, nullptr) << "no UTF-8 locale available";
    EXPECT_EQ(inC.size(), inUTF8.size());
    // The UTF-8 run must match the C run entry for entry.
    EXPECT_TRUE(inC == inUTF8);
    if (latin1Locale) {
        EXPECT_TRUE(inC == inLatin1);
    }
    EXPECT_EQ(inC[0], 4u);  // getMaxCharSize
}

} // namespace
} // namespace peru
