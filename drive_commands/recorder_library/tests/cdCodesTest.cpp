// The codes are checked against the definitions of ECMA-130, computed by
// the tests' own reference, not with the library's tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "drive_commands/recorder_library/cdCodes.h"
#include "ecmaReference.h"

namespace {

using namespace drive_commands;
using test::edcBitByBit;
using test::isCodeword;

// The generator is seeded, so each size gets the same bytes on every run. Only the low 8 bits of
// each draw are kept.
std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(CdCodesTest, EdcOfNothingIsZero) {
    EXPECT_EQ(ComputeEdc(nullptr, 0), 0u);
}

TEST(CdCodesTest, EdcIsTheRemainderOfTheCdPolynomial) {
    // The sizes cover a single byte, short odd lengths and two longer blocks, each with its own
    // seed.
    for (size_t size : {1u, 2u, 7u, 2056u, 2064u}) {
        const std::vector<uint8_t> data = randomBytes(size, static_cast<uint32_t>(size));
        EXPECT_EQ(ComputeEdc(data.data(), data.size()), edcBitByBit(data.data(), data.size())) << size << " bytes";
    }
}

// ParityAccumulate(bytes, 1, count, 3) takes every third byte starting at offset 1, as the loop
// below gathers them. Appending the parity, high byte then low, must give a word whose plain sum
// and weighted sum in GF(2^8) are both 0.
TEST(CdCodesTest, ParityBytesCompleteACodewordOfBothRoots) {
    for (size_t count : {1u, 24u, 43u}) {
        std::vector<uint8_t> bytes = randomBytes(count * 3, static_cast<uint32_t>(count));
        const uint16_t parity = ParityAccumulate(bytes.data(), 1, count, 3);
        std::vector<uint8_t> word;
        for (size_t k = 0; k < count; ++k)
            word.push_back(bytes[1 + k * 3]);
        word.push_back(static_cast<uint8_t>(parity >> 8));
        word.push_back(static_cast<uint8_t>(parity));
        EXPECT_TRUE(isCodeword(word)) << count << " symbols";
    }
}

// With length 100, start 90 and step 7, the positions are 90, 97, 4, 11 and 18. Gathering those
// bytes into one array must give the same parity as a step of 1.
TEST(CdCodesTest, WrappedParityTakesPositionsModuloTheLength) {
    const std::vector<uint8_t> bytes = randomBytes(100, 7);
    std::vector<uint8_t> gathered;
    for (size_t k = 0, position = 90; k < 5; ++k, position = (position + 7) % 100)
        gathered.push_back(bytes[position]);
    EXPECT_EQ(ParityAccumulateWrapped(bytes.data(), 100, 90, 5, 7), ParityAccumulate(gathered.data(), 0, 5, 1));
    // Within the length it is the plain accumulation.
    EXPECT_EQ(ParityAccumulateWrapped(bytes.data(), 100, 3, 5, 7), ParityAccumulate(bytes.data(), 3, 5, 7));
    // A step longer than the area still stays inside it.
    EXPECT_EQ(ParityAccumulateWrapped(bytes.data(), 10, 3, 4, 25), ParityAccumulateWrapped(bytes.data(), 10, 3, 4, 5));
    // An area of length 0 gives parity 0, whatever the start and step.
    EXPECT_EQ(ParityAccumulateWrapped(bytes.data(), 0, 3, 4, 5), 0);
}

}  // namespace
