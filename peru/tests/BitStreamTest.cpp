/*
 * Tests CBitReader, which reads fields of up to 32 bits from a byte buffer starting at a given
 * bit, and CBitWriter, which packs fields of up to 64 bits into a buffer it grows by a fixed step.
 * Both take a bit order: most significant first, or least significant first, which order 0 also
 * selects. The tests check field values in both orders and the limits on counts, sizes and start
 * bits. They also check that a failed read leaves the position unchanged, and that bytes written
 * by the writer read back as the same values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "peru/CBitReader.h"
#include "peru/CBitWriter.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

constexpr int32_t MSB = CBitReader::MOST_SIGNIFICANT_FIRST;
constexpr int32_t LSB = CBitReader::LEAST_SIGNIFICANT_FIRST;

TEST(BitReaderTest, ReadsFieldsInBothBitOrders) {
    const uint8_t bytes[] = {0xB4, 0x0F};
    struct Case {
        int32_t order;
        uint32_t expected[3];
    };
    // 0xB4 0x0F is 1011 0100 0000 1111. MSB order gives 1011 = 0xB, 0100 0000 = 0x40, 1111 = 0xF.
    // LSB order takes low bits first: 0x4, then B as low and F as high nibble giving 0xFB, then
    // 0x0. Order 0 reads like LSB.
    const Case cases[] = {{MSB, {0xB, 0x40, 0xF}}, {LSB, {0x4, 0xFB, 0x0}}, {0, {0x4, 0xFB, 0x0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CBitReader reader(bytes, 2, c.order, 0);
        EXPECT_EQ(c.expected[0], reader.readBits(4));
        EXPECT_EQ(c.expected[1], reader.readBits(8));
        EXPECT_EQ(c.expected[2], reader.readBits(4));
        EXPECT_EQ(16, reader.getBitPosition());
    }
}

TEST(BitReaderTest, ReadsWholeWordsAndNothingForCountsBelowOne) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // Starting at bit 4 skips the high nibble of 0x12, and 32 bits reach through the low nibble of
    // 0x9A.
    CBitReader msb(bytes, 5, MSB, 4);
    EXPECT_EQ(0x23456789u, msb.readBits(32));
    CBitReader lsb(bytes, 5, LSB, 0);
    // Counts of zero or below return 0 and do not move the position.
    EXPECT_EQ(0u, lsb.readBits(0));
    EXPECT_EQ(0u, lsb.readBits(-3));
    EXPECT_EQ(0, lsb.getBitPosition());
    // LSB order puts earlier bytes in lower bits, giving the little-endian word.
    EXPECT_EQ(0x78563412u, lsb.readBits(32));
    // 33 exceeds the 32-bit limit of a field.
    EXPECT_THROW(lsb.readBits(33), CInvalidArgError);
}

TEST(BitReaderTest, NeverReadsPastTheBuffer) {
    const uint8_t bytes[] = {0xFF, 0xFF};
    // Starting at bit 3 of 16 leaves 13 readable bits.
    CBitReader reader(bytes, 2, MSB, 3);
    EXPECT_EQ(3, reader.getBitPosition());
    try {
        reader.readBits(14);
        FAIL() << "reading 14 of 13 bits did not throw";
    } catch (const CEndOfStreamError& error) {
        EXPECT_FALSE(error.getURI());
    }
    // The failed read did not move the position.
    EXPECT_EQ(3, reader.getBitPosition());
    EXPECT_EQ(0x1FFFu, reader.readBits(13));
    EXPECT_EQ(16, reader.getBitPosition());
    EXPECT_EQ(0u, reader.readBits(0));
    // At bit 16 a zero-count read still succeeds, but one more bit throws.
    EXPECT_THROW(reader.readBits(1), CEndOfStreamError);
}

TEST(BitReaderTest, ResetPointsAtNewInput) {
    const uint8_t first[] = {0x01};
    const uint8_t second[] = {0xF0, 0x0F};
    CBitReader reader(first, 1, LSB, 0);
    EXPECT_EQ(1u, reader.readBits(1));
    // Reset with start bit 4: the F nibble from the high end of 0xF0, then the F from the low end
    // of 0x0F, gives 0xFF.
    reader.reset(second, 2, LSB, 4);
    EXPECT_EQ(0xFFu, reader.readBits(8));
    reader.reset(nullptr, 0, LSB, 0);
    EXPECT_THROW(reader.readBits(1), CEndOfStreamError);
}

TEST(BitReaderTest, RejectsSettingsOutsideTheBuffer) {
    const uint8_t bytes[] = {0, 0};
    struct Case {
        const uint8_t* data;
        int32_t size;
        int64_t startBit;
    };
    // Cases: start before 0, start past the 16 bits, a negative size, null data with a size, and a
    // start far beyond the buffer.
    const Case cases[] = {{bytes, 2, -1}, {bytes, 2, 17}, {bytes, -1, 0}, {nullptr, 2, 0},
                          {bytes, 2, int64_t{1} << 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.startBit);
        EXPECT_THROW(CBitReader(c.data, c.size, LSB, c.startBit), CInvalidArgError);
    }
    // A start exactly at the end is accepted, but there is nothing left to read.
    CBitReader atEnd(bytes, 2, LSB, 16);
    EXPECT_THROW(atEnd.readBits(1), CEndOfStreamError);
}

std::vector<uint8_t> bytesOf(const CBitWriter& writer) {
    return std::vector<uint8_t>(writer.getData(), writer.getData() + writer.getByteCount());
}

TEST(BitWriterTest, PacksFieldsInBothBitOrders) {
    CBitWriter lsb(LSB, 16);
    // LSB puts 5 (101) in bits 0–2 and 1 at bit 3: 5 + 8 = 0x0D. MSB writes 101 then 00001, giving
    // 1010 0001 = 0xA1.
    lsb.writeBits(5, 3);
    lsb.writeBits(1, 5);
    EXPECT_EQ(std::vector<uint8_t>{0x0D}, bytesOf(lsb));
    CBitWriter msb(MSB, 16);
    msb.writeBits(5, 3);
    msb.writeBits(1, 5);
    EXPECT_EQ(std::vector<uint8_t>{0xA1}, bytesOf(msb));
}

TEST(BitWriterTest, CountsPartialBytesAndKeepsUnusedBitsZero) {
    CBitWriter writer(LSB, 4);
    EXPECT_EQ(0, writer.getByteCount());
    writer.writeBits(0, 0);
    // A negative count writes nothing, even with all bits set in the value.
    writer.writeBits(~uint64_t{0}, -1);
    EXPECT_EQ(0, writer.getByteCount());
    writer.writeBits(0x1FF, 9);
    EXPECT_EQ(2, writer.getByteCount());
    // Nine set bits fill one byte and one bit of the next, and the unused seven bits stay zero.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x01}), bytesOf(writer));
    EXPECT_THROW(writer.writeBits(0, 65), CInvalidArgError);
    // The rejected 65-bit write added nothing.
    EXPECT_EQ(2, writer.getByteCount());
}

TEST(BitWriterTest, WritesSixtyFourBitFields) {
    const uint64_t value = 0x0123456789ABCDEFull;
    CBitWriter lsb(LSB, 3);
    lsb.writeBits(value, 64);
    // LSB order yields little-endian bytes and MSB order big-endian bytes.
    EXPECT_EQ((std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}), bytesOf(lsb));
    CBitWriter msb(MSB, 3);
    msb.writeBits(value, 64);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}), bytesOf(msb));
}

TEST(BitWriterTest, GrowsByItsStep) {
    CBitWriter writer(LSB, 8192);
    writer.writeBits(0xAB, 8);
    // The first write allocates one step of 8192 bytes.
    EXPECT_EQ(8192, writer.getCapacity());
    const uint8_t* first = writer.getData();
    for (int i = 1; i < 8192; ++i) writer.writeBits(static_cast<uint8_t>(i), 8);
    EXPECT_EQ(8192, writer.getCapacity());
    // Filling exactly one step keeps the same buffer.
    EXPECT_EQ(first, writer.getData());
    writer.writeBits(0x5A, 8);
    // The 8193rd byte grows the buffer by one step, and the earlier bytes are kept, as the checks
    // below show.
    EXPECT_EQ(16384, writer.getCapacity());
    EXPECT_EQ(8193, writer.getByteCount());
    EXPECT_EQ(0xAB, writer.getData()[0]);
    EXPECT_EQ(static_cast<uint8_t>(8191), writer.getData()[8191]);
    EXPECT_EQ(0x5A, writer.getData()[8192]);
    // A growth step of zero is refused.
    EXPECT_THROW(CBitWriter(LSB, 0), CInvalidArgError);
}

TEST(BitStreamTest, WriterAndReaderRoundTripMixedWidths) {
    const int32_t widths[] = {1, 3, 7, 8, 9, 12, 16, 31, 32, 5, 2};
    for (int32_t order : {MSB, LSB}) {
        SCOPED_TRACE(order);
        // A step of 5 bytes forces many growths during the round trip.
        CBitWriter writer(order, 5);
        std::vector<uint32_t> values;
        for (int round = 0; round < 20; ++round)
            for (int32_t width : widths) {
                // Masks the value to the field width, so each value fits the bits written.
                const uint64_t mask = (uint64_t{1} << width) - 1;
                const uint32_t value = static_cast<uint32_t>((0x9E3779B97F4A7C15ull * (values.size() + 1)) & mask);
                values.push_back(value);
                writer.writeBits(value, width);
            }
        CBitReader reader(writer.getData(), writer.getByteCount(), order, 0);
        size_t next = 0;
        for (int round = 0; round < 20; ++round)
            for (int32_t width : widths) ASSERT_EQ(values[next++], reader.readBits(width));
    }
}

} // namespace
} // namespace peru::test
