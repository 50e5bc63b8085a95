// Sectors are checked against ECMA-130 with this test's own arithmetic: the
// EDC bit by bit from its polynomial, the P and Q vectors by their syndromes
// in GF(2^8), the scrambler from its shift register.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "drive_commands/driver_layer/ISectorWriteContext.h"
#include "drive_commands/driver_layer/sectorEncoding.h"
#include "ecmaReference.h"

namespace {

using namespace drive_commands;
using test::edcBitByBit;
using test::isCodeword;

using Sector = std::array<uint8_t, kRawSectorSize>;

// Reads the four EDC bytes at offset least significant first, the order the sector stores them in.
uint32_t storedEdc(const Sector& sector, size_t offset) {
    return uint32_t{sector[offset]} | (uint32_t{sector[offset + 1]} << 8) | (uint32_t{sector[offset + 2]} << 16) |
           (uint32_t{sector[offset + 3]} << 24);
}

// ECMA-130 Annex A: the sector from byte 12 on is read as 1170 words of two
// bytes (most significant first), each byte plane coded separately. A P
// vector is a column of 26 words (24 data, 2 parity) at steps of 43 words;
// a Q vector a diagonal of 43 words at steps of 44 words modulo 1118, plus
// its 2 parity words. Every vector is a codeword.
uint8_t wordByte(const Sector& sector, size_t word, size_t plane) {
    // Word w occupies sector bytes 12 + 2w and 13 + 2w, so word 1169 ends at byte 2351, the last.
    return sector[12 + 2 * word + plane];
}

void expectParityVectorsHold(const Sector& sector) {
    for (size_t plane = 0; plane < 2; ++plane) {
        for (size_t column = 0; column < 43; ++column) {
            std::vector<uint8_t> word;
            // Word row × 43 + column: rows 0-23 hold data, and rows 24 and 25 (words 1032 to 1117)
            // hold the P parity of each column.
            for (size_t row = 0; row < 26; ++row)
                word.push_back(wordByte(sector, row * 43 + column, plane));
            EXPECT_TRUE(isCodeword(word)) << "P vector " << column << " plane " << plane;
        }
        for (size_t diagonal = 0; diagonal < 26; ++diagonal) {
            std::vector<uint8_t> word;
            for (size_t k = 0; k < 43; ++k)
                word.push_back(wordByte(sector, (diagonal * 43 + k * 44) % 1118, plane));
            word.push_back(wordByte(sector, 1118 + diagonal, plane));
            word.push_back(wordByte(sector, 1144 + diagonal, plane));
            EXPECT_TRUE(isCodeword(word)) << "Q vector " << diagonal << " plane " << plane;
        }
    }
}

// The result is deterministic per seed: each byte is the low 8 bits of one mt19937 draw. A byte a
// function fails to write is therefore unlikely to hold the expected value.
Sector randomSector(uint32_t seed) {
    std::mt19937 random(seed);
    Sector sector{};
    for (uint8_t& byte : sector)
        byte = static_cast<uint8_t>(random());
    return sector;
}

TEST(SectorEncodingTest, HeaderHoldsSyncBcdAddressAndMode) {
    struct Case {
        int32_t lba;
        std::array<uint8_t, 3> address;
    };
    // The address is the LBA plus 150, as BCD minutes, seconds and frames at 60 seconds and 75
    // frames. LBA 0 is 00:02:00 and -150 is 00:00:00. 4500 × 12 + 75 × 34 + 56 - 150 is 12:34:56,
    // and -151 wraps to 99:59:74.
    for (const Case& c : {Case{0, {0x00, 0x02, 0x00}}, Case{-150, {0x00, 0x00, 0x00}}, Case{1, {0x00, 0x02, 0x01}},
                          Case{4500 * 12 + 75 * 34 + 56 - 150, {0x12, 0x34, 0x56}},
                          Case{-151, {0x99, 0x59, 0x74}}}) {
        Sector sector = randomSector(1);
        WriteSectorHeader(sector, c.lba, 2);
        // Checks the sync pattern: 00h, ten FFh, 00h.
        EXPECT_EQ(sector[0], 0x00);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(sector[i], 0xFF);
        EXPECT_EQ(sector[11], 0x00);
        EXPECT_EQ((std::array<uint8_t, 3>{sector[12], sector[13], sector[14]}), c.address) << c.lba;
        EXPECT_EQ(sector[15], 2);
    }
}

TEST(SectorEncodingTest, ModeOneSectorCarriesEdcZeroesAndParity) {
    Sector sector = randomSector(2);
    WriteSectorHeader(sector, 12345, 1);
    ComputeMode1Edc(sector);
    // The Mode 1 EDC covers bytes 0 to 2063 (sync, header and user data) and is stored at 2064.
    // Eight zero bytes follow it before the parity.
    EXPECT_EQ(storedEdc(sector, 2064), edcBitByBit(sector.data(), 2064));
    for (size_t i = 2068; i < 2076; ++i)
        EXPECT_EQ(sector[i], 0) << i;
    expectParityVectorsHold(sector);
}

TEST(SectorEncodingTest, ModeTwoFormOneParityLeavesTheAddressOut) {
    Sector sector = randomSector(3);
    WriteSectorHeader(sector, 777, 2);
    ComputeMode2Form1Edc(sector);
    // The Form 1 EDC covers subheader and user data, bytes 16 to 2071, and is stored at 2072. LBA
    // 777 plus 150 is 927 frames, which is 00:12:27, followed by mode 2.
    EXPECT_EQ(storedEdc(sector, 2072), edcBitByBit(sector.data() + 16, 2056));
    EXPECT_EQ((std::array<uint8_t, 4>{sector[12], sector[13], sector[14], sector[15]}),
              (std::array<uint8_t, 4>{0x00, 0x12, 0x27, 0x02}));
    // Form 1 P and Q parity is computed as if the header were zero, so the check zeroes bytes 12
    // to 15 first.
    Sector withoutAddress = sector;
    std::memset(withoutAddress.data() + 12, 0, 4);
    expectParityVectorsHold(withoutAddress);
}

TEST(SectorEncodingTest, ModeTwoFormTwoCarriesOnlyEdc) {
    Sector sector = randomSector(4);
    const Sector before = sector;
    ComputeMode2Form2Edc(sector);
    // The Form 2 EDC covers bytes 16 to 2347 and fills the last four bytes. Nothing before it
    // changes, not even the header.
    EXPECT_EQ(storedEdc(sector, 2348), edcBitByBit(sector.data() + 16, 2332));
    EXPECT_TRUE(std::equal(sector.begin(), sector.begin() + 2348, before.begin()));
}

TEST(SectorEncodingTest, ScramblingUsesTheEcmaSequenceAndIsItsOwnInverse) {
    Sector sector{};
    // A zero sector scrambles to the sequence itself, so every byte after the 12 sync bytes can be
    // compared with the register model.
    ScrambleSector(sector);
    EXPECT_TRUE(std::all_of(sector.begin(), sector.begin() + 12, [](uint8_t byte) { return byte == 0; }));
    // Annex B: a 15-bit register, feedback x^15 + x + 1, starting at 1.
    uint32_t reg = 1;
    for (size_t i = 12; i < kRawSectorSize; ++i) {
        uint8_t expected = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Bits leave from bit 0 and fill each byte least significant first, and bit 0 XOR bit
            // 1 is shifted in at bit 14. Starting from 1, the first two bytes are 01h and 80h.
            expected = static_cast<uint8_t>(expected | ((reg & 1) << bit));
            const uint32_t next = ((reg >> 1) & 1) ^ (reg & 1);
            reg = (reg >> 1) | (next << 14);
        }
        ASSERT_EQ(sector[i], expected) << "byte " << i;
    }
    EXPECT_EQ(sector[12], 0x01);
    EXPECT_EQ(sector[13], 0x80);

    // Scrambling XORs a fixed sequence into the sector, so applying it twice restores the
    // original.
    const Sector original = randomSector(5);
    Sector twice = original;
    ScrambleSector(twice);
    EXPECT_NE(twice, original);
    ScrambleSector(twice);
    EXPECT_EQ(twice, original);
}

TEST(SectorEncodingTest, ReadCdTransferSizes) {
    struct Case {
        int32_t kind;
        uint8_t flags;
        int32_t size;
    };
    // Expected sizes per sector kind and READ CD byte 9 flags. For example, kind 8 with F8h is the
    // raw 2352, and FAh adds the 294 bytes of C2 error pointers, giving 2646.
    for (const Case& c : {Case{8, 0xF8, 2352}, Case{8, 0xFA, 2646}, Case{8, 0xFE, 2942}, Case{2, 0x00, 0},
                          Case{2, 0x10, 2448}, Case{1, 0x10, 2368}, Case{0, 0x00, 2352}, Case{-3, 0x10, 2352},
                          Case{9, 0xB0, 2352}, Case{10, 0xF8, 2360}, Case{11, 0xB8, 2360}, Case{12, 0x30, 2332},
                          Case{12, 0x20, 4}, Case{12, 0x10, 2328}, Case{12, 0xF0, 2352}, Case{13, 0x10, 2336},
                          Case{10, 0x10, 2048}}) {
        EXPECT_EQ(ReadCdTransferSize(c.kind, c.flags), c.size) << "kind " << c.kind << " flags " << int{c.flags};
    }
}

// Write context over a buffer of chosen size. Mode code 4 and state 0 are the values under which
// the first widening test below expands 2048-byte blocks.
class FakeWriteContext : public ISectorWriteContext {
public:
    explicit FakeWriteContext(size_t bufferSize) : buffer(bufferSize) {}
    uint8_t* GetTransferBuffer() override { return buffer.data(); }
    size_t GetTransferBufferSize() override { return buffer.size(); }
    int32_t GetWriteModeCode() override { return writeModeCode; }
    int32_t GetWriteState() override { return writeState; }

    std::vector<uint8_t> buffer;
    int32_t writeModeCode = 4;
    int32_t writeState = 0;
};

void fillBlocks(FakeWriteContext& context, int32_t blocks) {
    // Each block gets a pattern that differs from every other block at each position, so a block
    // moved to the wrong sector would show.
    for (int32_t block = 0; block < blocks; ++block)
        for (size_t i = 0; i < kUserBlockSize; ++i)
            context.buffer[block * kUserBlockSize + i] = static_cast<uint8_t>(block * 7 + i % 251 + 1);
}

TEST(SectorEncodingTest, WidensBlocksInPlaceFromTheLastOne) {
    FakeWriteContext context(3 * kRawSectorSize);
    fillBlocks(context, 3);
    const std::vector<uint8_t> blocks(context.buffer.begin(), context.buffer.begin() + 3 * kUserBlockSize);
    // Widening runs from the last block down because each target lies above its source. Block 1
    // moves from 2048-4095 to 2368-4415, over the start of block 2 at 4096, so block 2 must move
    // first. Each sector then holds 16 zero bytes, the user data at 16 to 2063, and zeros up to
    // 2351.
    const SectorExpansion expansion = ExpandToRawSectors(context, 3, 2048);
    EXPECT_EQ(expansion.blockSize, 2352);
    EXPECT_TRUE(expansion.fits);
    for (size_t block = 0; block < 3; ++block) {
        const uint8_t* sector = context.buffer.data() + block * kRawSectorSize;
        EXPECT_TRUE(std::all_of(sector, sector + 16, [](uint8_t byte) { return byte == 0; }));
        EXPECT_TRUE(std::equal(sector + 16, sector + 16 + kUserBlockSize, blocks.begin() + block * kUserBlockSize));
        EXPECT_TRUE(std::all_of(sector + 2064, sector + kRawSectorSize, [](uint8_t byte) { return byte == 0; }));
    }
}

TEST(SectorEncodingTest, LeavesBlocksAloneWhenNoWideningApplies) {
    struct Case {
        int32_t blockSize;
        int32_t writeModeCode;
        int32_t writeState;
    };
    // Already 2352-byte blocks, mode code 2, write state 4, and 2336-byte blocks with mode code 0
    // each leave the buffer untouched, with fits true and the block size as given.
    for (const Case& c : {Case{2352, 4, 0}, Case{2048, 2, 0}, Case{2048, 4, 4}, Case{2336, 0, 0}}) {
        FakeWriteContext context(4 * kRawSectorSize);
        context.writeModeCode = c.writeModeCode;
        context.writeState = c.writeState;
        fillBlocks(context, 2);
        const std::vector<uint8_t> before = context.buffer;
        const SectorExpansion expansion = ExpandToRawSectors(context, 2, c.blockSize);
        EXPECT_EQ(expansion.blockSize, c.blockSize);
        EXPECT_TRUE(expansion.fits);
        EXPECT_EQ(context.buffer, before);
    }
}

TEST(SectorEncodingTest, RefusesToWidenPastTheTransferBuffer) {
    // Room for four 2048-byte blocks but only three raw sectors.
    FakeWriteContext context(4 * kUserBlockSize);
    // 8192 bytes hold three 2352-byte sectors (7056) but not four (9408).
    ASSERT_EQ(MaxRawSectorsInBuffer(context), 3);
    fillBlocks(context, 4);
    const std::vector<uint8_t> before = context.buffer;
    const SectorExpansion expansion = ExpandToRawSectors(context, 4, 2048);
    EXPECT_EQ(expansion.blockSize, 2048);
    EXPECT_FALSE(expansion.fits);
    EXPECT_EQ(context.buffer, before);
    // A negative count does not fit either.
    EXPECT_FALSE(ExpandToRawSectors(context, -1, 2048).fits);

    // Three blocks need 7056 bytes and fit, so they are widened to 2352.
    const SectorExpansion smallerRun = ExpandToRawSectors(context, 3, 2048);
    EXPECT_TRUE(smallerRun.fits);
    EXPECT_EQ(smallerRun.blockSize, 2352);
}

}  // namespace
