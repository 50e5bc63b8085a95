/*
 * Checks the descriptor-tag helpers. It tests computeCrc against fixed vectors and when fed in two
 * pieces, initialiseTag's placement of fields in the first 16 bytes, what finishTag writes, and
 * checkTag's verdict on sound, short and altered buffers. The tag tests build a 512-byte
 * descriptor with sampleDescriptor, finish it and read fields back by byte offset, so any change
 * to the tag layout shows up here as wrong bytes.
 */
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace fs::udf;

namespace {

struct SCrcCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t expected;
};

// Printing only the name keeps gtest output readable instead of dumping the byte vector.
std::ostream& operator<<(std::ostream& out, const SCrcCase& crcCase) { return out << crcCase.name; }

class DescriptorCrc : public ::testing::TestWithParam<SCrcCase> {};

TEST_P(DescriptorCrc, matchesKnownVectors)
{
    EXPECT_EQ(GetParam().expected, computeCrc(GetParam().bytes.data(), GetParam().bytes.size()));
}

// The lambda turns each case's name into the test suffix, so names must be unique identifiers. The
// empty and single-zero cases both expect 0, so a zero seed over zero input gives zero.
INSTANTIATE_TEST_SUITE_P(
    Vectors, DescriptorCrc,
    ::testing::Values(SCrcCase{"empty", {}, 0x0000},
                      // The example of the standard's CRC clause.
                      SCrcCase{"ecmaExample", {0x70, 0x6A, 0x77}, 0x3299},
                      SCrcCase{"digits", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x31C3},
                      SCrcCase{"singleZero", {0x00}, 0x0000},
                      SCrcCase{"singleFF", {0xFF}, 0x1EF0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptorCrc, continuesAcrossPieces)
{
    const uint8_t bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The third argument seeds the CRC with its value over the first four digits, so the remaining
    // five must end at 0x31C3, the same result as the single pass in the digits vector.
    EXPECT_EQ(0x31C3, computeCrc(bytes + 4, 5, computeCrc(bytes, 4)));
}

// A 512-byte descriptor with a recognisable body.
std::vector<uint8_t> sampleDescriptor(uint16_t crcLength)
{
    // From byte 16 on, each byte is index*31 cut to a byte, so the body is non-zero and varied and
    // a one-bit change alters its CRC. The first 16 bytes stay zero for the tag.
    std::vector<uint8_t> bytes(512, 0);
    for (size_t index = 16; index < bytes.size(); ++index)
        bytes[index] = static_cast<uint8_t>(index * 31);
    // The arguments are identifier, descriptor version 3, serial 1 and the CRC length. Checksum,
    // CRC and location are left for finishTag.
    initialiseTag(*reinterpret_cast<Tag*>(bytes.data()), kTagPrimaryVolumeDescriptor, 3, 1, crcLength);
    return bytes;
}

TEST(DescriptorTag, startedTagHoldsItsFieldsAtTheStandardOffsets)
{
    auto bytes = sampleDescriptor(496);
    // Fields are little-endian: identifier 1 at 0, version 3 at 2, serial 1 at 6, and 496 = 0x01F0
    // as F0 01 at 10. The checksum, CRC and location bytes are still zero.
    const std::vector<uint8_t> expected = {1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0xF0, 0x01, 0, 0, 0, 0};
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));
}

TEST(DescriptorTag, finishingRecordsLocationCrcAndAChecksumOverBoth)
{
    auto bytes = sampleDescriptor(496);
    // The checksum checked below sums the CRC and location bytes already written, so it must be
    // computed after both of them.
    finishTag(bytes.data(), 0x01020304);
    EXPECT_EQ((std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}), std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 16));
    const uint16_t crc = computeCrc(bytes.data() + 16, 496);
    EXPECT_EQ(crc & 0xFF, bytes[8]);
    EXPECT_EQ(crc >> 8, bytes[9]);
    unsigned sum = 0;
    for (int index = 0; index < 16; ++index)
        sum += index == 4 ? 0 : bytes[size_t(index)];
    EXPECT_EQ(sum & 0xFF, bytes[4]);
    EXPECT_TRUE(checkTag(bytes.data(), bytes.size()));
}

struct SCheckCase {
    const char* name;
    size_t corruptOffset;  // SIZE_MAX: none
    size_t available;
    bool expected;
};

std::ostream& operator<<(std::ostream& out, const SCheckCase& checkCase) { return out << checkCase.name; }

class DescriptorTagCheck : public ::testing::TestWithParam<SCheckCase> {};

TEST_P(DescriptorTagCheck, acceptsOnlySoundTags)
{
    // A CRC length of 100 means checkTag needs 16 + 100 = 116 bytes, and the rows below sit on
    // either side of that bound.
    auto bytes = sampleDescriptor(100);
    finishTag(bytes.data(), 257);
    if (GetParam().corruptOffset != SIZE_MAX)
        bytes[GetParam().corruptOffset] ^= 0x40;
    EXPECT_EQ(GetParam().expected, checkTag(bytes.data(), GetParam().available));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorTagCheck,
    ::testing::Values(SCheckCase{"sound", SIZE_MAX, 512, true},
                      SCheckCase{"exactlyEnoughBytes", SIZE_MAX, 116, true},
                      // The checksum is right but the CRC would read beyond the buffer.
                      SCheckCase{"crcLengthBeyondBuffer", SIZE_MAX, 115, false},
                      SCheckCase{"shorterThanATag", SIZE_MAX, 15, false},
                      SCheckCase{"checksumByteChanged", 4, 512, false},
                      SCheckCase{"locationChanged", 12, 512, false},
                      SCheckCase{"bodyByteChanged", 60, 512, false},
                      SCheckCase{"byteBehindCrcLengthChanged", 116, 512, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
