/*
 * Tests the big-endian field helpers and the overlapping byte move. Each write of 2, 3 or 4 bytes
 * is checked three ways: the bytes it stores, that reading them back gives the value masked to the
 * field's width, and that the byte just past the field is left alone. Separate cases check that 16
 * and 24 bits read as unsigned values, 32 bits read as signed, and that MoveBytes copies correctly
 * when the areas overlap in either direction.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

#include "drive_commands/recorder_library/byteOrder.h"

namespace {

using namespace drive_commands;

// One parameter set: the field width (2, 3, otherwise 32-bit), the value written and the bytes
// expected, most significant first.
struct WriteCase {
    int width;
    uint32_t value;
    std::array<uint8_t, 4> bytes;
};

class BigEndianWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(BigEndianWriteTest, StoresTheLowBytesMostSignificantFirstAndReadsThemBack) {
    const WriteCase& c = GetParam();
    // The 0xEE fill shows any byte the write did not touch, including the one just past the field.
    std::array<uint8_t, 5> buffer{0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    switch (c.width) {
    case 2:
        WriteBigEndian16(buffer.data(), c.value);
        EXPECT_EQ(ReadBigEndian16(buffer.data()), c.value & 0xFFFF);
        break;
    case 3:
        WriteBigEndian24(buffer.data(), c.value);
        EXPECT_EQ(ReadBigEndian24(buffer.data()), c.value & 0xFFFFFF);
        break;
    default:
        WriteBigEndian32(buffer.data(), c.value);
        // The 32-bit reader answers int32_t, so the expected value is cast. For example,
        // 0xFFFFFFFF is expected back as -1.
        EXPECT_EQ(ReadBigEndian32(buffer.data()), static_cast<int32_t>(c.value));
        break;
    }
    for (int i = 0; i < c.width; ++i)
        EXPECT_EQ(buffer[i], c.bytes[i]) << "byte " << i;
    EXPECT_EQ(buffer[c.width], 0xEE) << "nothing written behind the field";
}

// Cases such as 0xAB123456 in 3 bytes and 0x12345678 in 2 bytes check that only the low bytes are
// stored. For the second, only 56h 78h are written.
INSTANTIATE_TEST_SUITE_P(Fields, BigEndianWriteTest,
                         testing::Values(WriteCase{3, 0x123456, {0x12, 0x34, 0x56}},
                                         WriteCase{3, 0xAB123456, {0x12, 0x34, 0x56}},
                                         WriteCase{2, 0xFFFF, {0xFF, 0xFF}},
                                         WriteCase{2, 0x12345678, {0x56, 0x78}},
                                         WriteCase{4, 0x80000001, {0x80, 0x00, 0x00, 0x01}},
                                         WriteCase{4, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}}));

// All-ones bytes tell the two kinds of read apart: 65535 and 0xFFFFFF stay positive, while 32 bits
// give -1.
TEST(ByteOrderTest, ReadsUnsignedSixteenAndTwentyFourAndSignedThirtyTwoBits) {
    const uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadBigEndian16(ones), 65535u);
    EXPECT_EQ(ReadBigEndian24(ones), 0xFFFFFFu);
    EXPECT_EQ(ReadBigEndian32(ones), -1);
}

TEST(ByteOrderTest, MovesOverlappingAreasInEitherDirection) {
    std::array<uint8_t, 12> bytes{};
    std::iota(bytes.begin(), bytes.end(), 1);
    // The destination is one byte above the source, so bytes 1..10 become the old 1..10 and byte
    // 11 keeps 12. This only works if the source is read before it is overwritten.
    MoveBytes(bytes.data() + 1, bytes.data(), 10);
    EXPECT_EQ(bytes, (std::array<uint8_t, 12>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));

    std::iota(bytes.begin(), bytes.end(), 1);
    // The destination is two bytes below the source, so 3..12 land in bytes 0..9 and the last two
    // bytes keep 11 and 12.
    MoveBytes(bytes.data(), bytes.data() + 2, 10);
    EXPECT_EQ(bytes, (std::array<uint8_t, 12>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 11, 12}));

    std::iota(bytes.begin(), bytes.end(), 1);
    // A move onto itself leaves the data unchanged.
    MoveBytes(bytes.data(), bytes.data(), 12);
    EXPECT_EQ(bytes[11], 12);
}

}  // namespace
