/*
 * Tests CLZWDecoder, a variable-width LZW decoder that reads codes through its own bit reader and
 * writes the decoded symbols to a CBitWriter given with setOutput. Inputs are built by pack from
 * hand-chosen code and width pairs, written least significant bit first; Decoding wires a decoder
 * to those bytes and a fresh output, and unpack reads the symbols back. Hand-made streams check
 * the code layout, table growth, clear codes, a full table, corrupt codes and stopping at a byte
 * limit. A small Encoder that follows the decoder's width rules produces long streams, which are
 * decoded whole and in 5-byte pieces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "peru/CBitReader.h"
#include "peru/CBitWriter.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CLZWDecoder.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Every writer and reader here uses this bit order, so packed codes and decoded symbols line up.
constexpr int32_t LSB = CBitReader::LEAST_SIGNIFICANT_FIRST;

// Widths are given per code because the decoder widens its codes as the table grows.
struct Code {
    uint32_t value;
    int32_t width;
};

// Writes the codes back to back with no padding between them; only the last byte may be partly
// filled.
std::vector<uint8_t> pack(const std::vector<Code>& codes) {
    CBitWriter writer(LSB, 64);
    for (const Code& code : codes) writer.writeBits(code.value, code.width);
    return std::vector<uint8_t>(writer.getData(), writer.getData() + writer.getByteCount());
}

// Reads count fixed-width symbols from the start of the writer's buffer; bits is the width the
// symbols were written with, 2 for largest symbol 3 and 8 for 255 in these tests.
std::vector<uint32_t> unpack(const CBitWriter& writer, int32_t count, int32_t bits) {
    CBitReader reader(writer.getData(), writer.getByteCount(), LSB, 0);
    std::vector<uint32_t> symbols;
    for (int32_t i = 0; i < count; ++i) symbols.push_back(reader.readBits(bits));
    return symbols;
}

// A decoder with a fresh output writer, reading the given bytes.
struct Decoding {
    // The fourth argument, -1, is an output width the constructor accepts, unlike -2, 0 or 65 (see
    // RejectsImpossibleSettings). The reader is reset in the body, once input is built, and input
    // is kept as a member so the bytes handed to the reader stay alive as long as the decoder.
    Decoding(int32_t maxCodeBits, uint32_t largestSymbol, const std::vector<uint8_t>& bytes,
             int32_t codeWidth = 0)
        : decoder(maxCodeBits, largestSymbol, codeWidth, -1), input(bytes),
          output(createObject<CBitWriter>(__FILE__, __LINE__, LSB, 64)) {
        decoder.setOutput(output);
        decoder.getReader().reset(input.data(), static_cast<int32_t>(input.size()), LSB, 0);
    }
    std::vector<uint32_t> symbols(int32_t count, int32_t bits) const {
        return unpack(*output, count, bits);
    }

    CLZWDecoder decoder;
    std::vector<uint8_t> input;
    P<CBitWriter> output;
};

TEST(LZWDecoderTest, SetsUpCodesAndWidthsFromTheLargestSymbol) {
    struct Case {
        uint32_t largestSymbol;
        int32_t maxCodeBits;
        uint32_t clear;
        int32_t width;
    };
    // The clear code is one past the largest symbol, the end code follows it and the first free
    // table code follows that: largest symbol 255 gives clear 256, end 257, next free 258 and
    // 9-bit codes.
    const Case cases[] = {{0, 12, 1, 2}, {1, 12, 2, 3}, {2, 12, 3, 3}, {5, 12, 6, 3}, {3, 12, 4, 3},
                          {7, 4, 8, 4},  {15, 12, 16, 5}, {255, 12, 256, 9}, {127, 12, 128, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largestSymbol);
        CLZWDecoder decoder(c.maxCodeBits, c.largestSymbol);
        EXPECT_EQ(c.clear, decoder.getClearCode());
        EXPECT_EQ(c.clear + 1, decoder.getEndCode());
        EXPECT_EQ(c.clear + 2, decoder.getNextFreeCode());
        EXPECT_EQ(c.width, decoder.getCodeWidth());
    }
    // An explicit code width of 7 replaces the width computed from the largest symbol.
    EXPECT_EQ(7, CLZWDecoder(12, 3, 7).getCodeWidth());
}

TEST(LZWDecoderTest, RejectsImpossibleSettings) {
    struct Case {
        int32_t maxCodeBits;
        uint32_t largestSymbol;
        int32_t codeWidth;
        int32_t outputBits;
    };
    // Rejected are table widths of 0 or 21 bits, tables too narrow for the fixed codes (8 bits
    // cannot hold clear code 256, 2 bits cannot hold clear code 4), a code width of 33, output
    // widths of -2, 0 or 65, and a largest symbol whose clear code does not fit in 32 bits.
    const Case cases[] = {{0, 3, 0, -1},  {21, 3, 0, -1},        {8, 255, 0, -1}, {2, 3, 0, -1},
                          {12, 3, 33, -1}, {12, 3, 0, -2},       {12, 3, 0, 0},   {12, 3, 0, 65},
                          {12, 0xFFFFFFFFu, 0, -1}, {20, 0x1FFF, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxCodeBits << " " << c.largestSymbol << " "
                                        << c.codeWidth << " " << c.outputBits);
        EXPECT_THROW(CLZWDecoder(c.maxCodeBits, c.largestSymbol, c.codeWidth, c.outputBits),
                     CInvalidArgError);
    }
}

TEST(LZWDecoderTest, DecodesTheCodeBeingDefined) {
    // Codes are clear (4), symbol 1, then 6, the very code the entry being added will get: it
    // decodes as the previous string plus its own first symbol, 1 1, and 5 ends the stream, so
    // three symbols come out.
    Decoding d(12, 3, pack({{4, 3}, {1, 3}, {6, 3}, {5, 3}}));
    EXPECT_EQ(3, d.decoder.decode(100));
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), d.symbols(3, 2));
    EXPECT_TRUE(d.decoder.isFinished());
}

TEST(LZWDecoderTest, StartsAsAfterAClearCode) {
    // Without a leading clear code the decoder is already in the after-clear state, so the same
    // codes decode alike.
    Decoding d(12, 3, pack({{1, 3}, {6, 3}, {5, 3}}));
    EXPECT_EQ(3, d.decoder.decode(100));
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), d.symbols(3, 2));
}

TEST(LZWDecoderTest, WidensWhenNextFreePassesTheWidth) {
    // 0, 1 (adds 6), 2 (adds 7, next free 8: width 4), 6, then the end code at width 4.
    Decoding d(12, 3, pack({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {6, 4}, {5, 4}}));
    EXPECT_EQ(5, d.decoder.decode(100));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 1}), d.symbols(5, 2));
    EXPECT_EQ(4, d.decoder.getCodeWidth());
    // Decoding 6 adds entry 8 (2 0), leaving next free at 9 and the width at 4.
    EXPECT_EQ(9u, d.decoder.getNextFreeCode());
}

TEST(LZWDecoderTest, ClearResetsTableAndWidth) {
    // After the width has grown to 4, a clear code read at 4 bits drops the table and the width
    // back to 3; the following 3 3 adds only entry 6, so next free ends at 7.
    Decoding d(12, 3, pack({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {4, 4}, {3, 3}, {3, 3}, {5, 3}}));
    EXPECT_EQ(5, d.decoder.decode(100));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 3}), d.symbols(5, 2));
    EXPECT_EQ(3, d.decoder.getCodeWidth());
    EXPECT_EQ(7u, d.decoder.getNextFreeCode());
}

TEST(LZWDecoderTest, UndefinedCodesAreCorruption) {
    struct Case {
        const char* name;
        std::vector<Code> codes;
        int32_t codeWidth;
        uint32_t nextFreeAfter;
    };
    // With largest symbol 3 next free starts at 6, so 7 is undefined right after a clear, 6 right
    // after a clear has no previous string to extend, and once 6 and 7 are added, 8 lies outside a
    // 3-bit table even when read at the explicit width 4.
    const Case cases[] = {
        {"beyond next free", {{4, 3}, {1, 3}, {7, 3}}, 0, 6},
        {"next free with no previous string", {{4, 3}, {6, 3}}, 0, 6},
        {"next free of a full table", {{4, 4}, {0, 4}, {1, 4}, {2, 4}, {8, 4}}, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A table of 8 codes: the third case fills it with 6 and 7.
        Decoding d(3, 3, pack(c.codes), c.codeWidth);
        EXPECT_THROW(d.decoder.decode(100), CFileCorruptedError);
        // The bad code adds no entry: next free stays where it was when that code arrived.
        EXPECT_EQ(c.nextFreeAfter, d.decoder.getNextFreeCode());
    }
}

TEST(LZWDecoderTest, FullTableAddsNothingUntilAClear) {
    // A table of 8: 6 (0 1) and 7 (1 2) fill it, and the codes after add nothing.
    Decoding d(3, 3, pack({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {7, 3}, {6, 3}, {4, 3}, {2, 3},
                           {5, 3}}));
    // Code 7 decodes as 1 2 and 6 as 0 1 although the full table took no new entries; the clear at
    // code 4 resets next free to 6, and the 2 after it adds nothing because it is the first code
    // after the clear.
    EXPECT_EQ(9, d.decoder.decode(100));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 1, 2, 0, 1, 2}), d.symbols(9, 2));
    EXPECT_EQ(6u, d.decoder.getNextFreeCode());
    EXPECT_EQ(3, d.decoder.getCodeWidth());
}

TEST(LZWDecoderTest, StopsBeforeACodeBeyondTheLimitOrTheBuffer) {
    // 9-bit codes: the second code ends in byte 3.
    const std::vector<uint8_t> bytes = pack({{256, 9}, {65, 9}, {66, 9}, {257, 9}});
    Decoding d(12, 255, bytes);
    // The argument is a byte limit: a 9-bit code that would need bytes past it is not read, so
    // with 1 byte nothing is consumed and the position stays 0.
    EXPECT_EQ(0, d.decoder.decode(1));
    EXPECT_EQ(0, d.decoder.getReader().getBitPosition());
    // Two bytes hold the 9-bit clear code, which is consumed but yields no symbol.
    EXPECT_EQ(0, d.decoder.decode(2));
    EXPECT_EQ(9, d.decoder.getReader().getBitPosition());
    // Three bytes (24 bits) hold code 65 ending at bit 18, but 66 would need bits 18 to 26, so
    // decoding stops after one symbol.
    EXPECT_EQ(1, d.decoder.decode(3));
    // With the limit lifted, 66 and the end code are read.
    EXPECT_EQ(1, d.decoder.decode(1000));
    EXPECT_EQ((std::vector<uint32_t>{65, 66}), d.symbols(2, 8));
    // The reader does not run past the real buffer, even with a limit far beyond it.
    EXPECT_LE(d.decoder.getReader().getBitPosition(), static_cast<int64_t>(bytes.size()) * 8);
}

TEST(LZWDecoderTest, NeedsAnOutputWriter) {
    CLZWDecoder decoder(12, 255);
    // decode throws when no output was set, even with a byte limit of 0.
    EXPECT_THROW(decoder.decode(0), CInvalidObjectStateError);
}

// An encoder that mirrors the decoder's widths; with clearWhenFull it starts
// over when the table fills, as GIF writers do.
class Encoder {
public:
    // m_capacity is the number of codes the widest width can express, e.g. 4096 for 12 bits; the
    // width fields start at 0 and emit sets them up when it writes a clear code.
    Encoder(int32_t maxCodeBits, uint32_t largestSymbol, int32_t initialWidth)
        : m_maxCodeBits(maxCodeBits), m_capacity(1u << maxCodeBits), m_clear(largestSymbol + 1),
          m_initialWidth(initialWidth), m_writer(LSB, 64) {}

    // Greedy LZW: current is the code of the longest prefix matched so far, extended while the
    // pair (current, next symbol) is in the table; on a miss current is emitted and the pair gets
    // the next code. A full table either makes the encoder emit a clear and start an empty table
    // or is kept unchanged. symbols must not be empty, since at(0) throws on an empty vector.
    std::vector<uint8_t> encode(const std::vector<uint32_t>& symbols, bool clearWhenFull) {
        emit(m_clear);
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> table;
        uint32_t nextCode = m_clear + 2;
        uint32_t current = symbols.at(0);
        for (size_t i = 1; i < symbols.size(); ++i) {
            const auto found = table.find({current, symbols[i]});
            if (found != table.end()) {
                current = found->second;
                continue;
            }
            emit(current);
            // nextCode here and m_nextFree in emit advance together, because emit counts every
            // code after the first one that follows a clear.
            if (nextCode < m_capacity) {
                table[{current, symbols[i]}] = nextCode++;
            } else if (clearWhenFull) {
                // The clear goes out after current, so the decoder still reads current against the
                // old table.
                emit(m_clear);
                table.clear();
                nextCode = m_clear + 2;
            }
            current = symbols[i];
        }
        // The last pending prefix is flushed, then the end code, clear + 1.
        emit(current);
        emit(m_clear + 1);
        return std::vector<uint8_t>(m_writer.getData(), m_writer.getData() + m_writer.getByteCount());
    }

    int32_t widestCode() const { return m_widest; }

private:
    // Writes the code at the current width, then sets the width for the next code: a clear resets
    // to the initial width, and each later code except the first after a clear stands for one new
    // table entry. The width grows once next free exceeds the largest value of the current width,
    // e.g. width 3 (largest 7) becomes 4 when next free reaches 8, as the decoder does in
    // WidensWhenNextFreePassesTheWidth.
    void emit(uint32_t code) {
        m_writer.writeBits(code, m_width);
        m_widest = std::max(m_widest, m_width);
        if (code == m_clear) {
            m_width = m_initialWidth;
            m_largest = (1u << m_width) - 1;
            m_nextFree = m_clear + 2;
            m_codesSinceClear = 0;
            return;
        }
        // The first code after a clear defines no entry, since there is no previous string to
        // extend.
        if (m_codesSinceClear++ > 0 && m_nextFree < m_capacity) {
            ++m_nextFree;
            if (m_nextFree > m_largest && m_width < m_maxCodeBits) {
                ++m_width;
                m_largest = 2 * m_largest + 1;
            }
        }
    }

    int32_t m_maxCodeBits;
    uint32_t m_capacity;
    uint32_t m_clear;
    int32_t m_initialWidth;
    CBitWriter m_writer;
    int32_t m_width = 0;
    int32_t m_widest = 0;
    uint32_t m_largest = 0;
    uint32_t m_nextFree = 0;
    int32_t m_codesSinceClear = 0;
};

// A linear congruential sequence with a fixed seed, so every run produces the same symbols. Each
// symbol is a random offset below runs added to a base that rises every 7 symbols, wrapped to the
// symbol range: with runs 3, symbol 14 is 2, 3 or 4 before wrapping. The few symbols per stretch
// give repeated substrings, so the table grows to its widest codes.
std::vector<uint32_t> sampleSymbols(size_t count, uint32_t largestSymbol, uint32_t runs) {
    std::vector<uint32_t> symbols(count);
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        symbols[i] = ((state >> 16) % runs + (i / 7)) % (largestSymbol + 1);
    }
    return symbols;
}

// One round-trip setting: table width, symbol range, bit width for reading decoded symbols back,
// sample length, and whether the encoder clears when its table is full.
struct RoundTrip {
    int32_t maxCodeBits;
    uint32_t largestSymbol;
    int32_t symbolBits;
    size_t count;
    bool clearWhenFull;
};

class LZWRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(LZWRoundTripTest, DecodesWhatTheEncoderWrote) {
    const RoundTrip& c = GetParam();
    // A decoder built only to learn the initial code width the encoder must start with.
    CLZWDecoder probe(c.maxCodeBits, c.largestSymbol);
    const std::vector<uint32_t> symbols = sampleSymbols(c.count, c.largestSymbol, 3);
    Encoder encoder(c.maxCodeBits, c.largestSymbol, probe.getCodeWidth());
    const std::vector<uint8_t> bytes = encoder.encode(symbols, c.clearWhenFull);
    // The data reaches the widest codes the table allows.
    EXPECT_EQ(c.maxCodeBits, encoder.widestCode());

    Decoding whole(c.maxCodeBits, c.largestSymbol, bytes);
    // With the whole buffer as limit, one decode call returns every symbol and reaches the end
    // code.
    EXPECT_EQ(static_cast<int32_t>(symbols.size()), whole.decoder.decode(static_cast<int32_t>(bytes.size())));
    EXPECT_TRUE(whole.decoder.isFinished());
    EXPECT_EQ(symbols, whole.symbols(static_cast<int32_t>(symbols.size()), c.symbolBits));

    // The same bytes in pieces of 5, keeping the bytes of a split code.
    CLZWDecoder pieces(c.maxCodeBits, c.largestSymbol);
    P<CBitWriter> output = createObject<CBitWriter>(__FILE__, __LINE__, LSB, 64);
    pieces.setOutput(output);
    std::vector<uint8_t> pending;
    int64_t startBit = 0;
    int32_t total = 0;
    // Each round appends 5 more bytes to the leftover ones and resets the reader to them, starting
    // at the bit where the last decode stopped; the decoder's table and width carry over between
    // resets.
    for (size_t offset = 0; offset < bytes.size(); offset += 5) {
        pending.insert(pending.end(), bytes.begin() + static_cast<long>(offset),
                       bytes.begin() + static_cast<long>(std::min(offset + 5, bytes.size())));
        const int32_t size = static_cast<int32_t>(pending.size());
        pieces.getReader().reset(pending.data(), size, LSB, startBit);
        total += pieces.decode(size);
        const int64_t position = pieces.getReader().getBitPosition();
        // Whole consumed bytes are dropped and the bit offset within the first kept byte is
        // remembered: a position of 43 drops 5 bytes and restarts at bit 3.
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(position / 8));
        startBit = position % 8;
    }
    EXPECT_EQ(static_cast<int32_t>(symbols.size()), total);
    EXPECT_EQ(symbols, unpack(*output, total, c.symbolBits));
}

// Cases cover 8-bit and 2-bit symbols with 12-bit codes, small 4- and 5-bit tables that fill
// quickly, a 3-bit table over a single symbol, and both behaviours on a full table.
INSTANTIATE_TEST_SUITE_P(Tables, LZWRoundTripTest,
                         testing::Values(RoundTrip{12, 255, 8, 40000, true},
                                         RoundTrip{12, 255, 8, 40000, false},
                                         RoundTrip{12, 3, 2, 30000, true},
                                         RoundTrip{4, 7, 3, 500, true},
                                         RoundTrip{4, 7, 3, 500, false},
                                         RoundTrip{5, 1, 1, 2000, true},
                                         RoundTrip{3, 0, 1, 300, false}));

} // namespace
} // namespace peru::test
