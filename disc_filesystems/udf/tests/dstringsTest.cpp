/*
 * Tests the compressed-Unicode helpers. writeDstringField fills a fixed-size field with a
 * compression id, the characters and a final length byte. encodeDcharacters and decodeDcharacters
 * turn names into identifier bytes and back, and decodeDstringField reads a field back by its
 * length byte. Each write test starts from a filler byte, so the expected vector proves that every
 * byte of the field was set.
 */
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fs::udf;

namespace {

struct SFieldCase {
    const char* name;
    size_t fieldLength;
    std::u16string text;
    uint8_t compressionId;
    std::vector<uint8_t> expected;
};

std::ostream& operator<<(std::ostream& out, const SFieldCase& fieldCase) { return out << fieldCase.name; }

// Builds an expected field: head is zero-padded to length, and the last byte is replaced by the
// used-byte count. The length must be at least 1.
std::vector<uint8_t> field(size_t length, std::vector<uint8_t> head, uint8_t lengthByte)
{
    head.resize(length, 0);
    head[length - 1] = lengthByte;
    return head;
}

class DstringField : public ::testing::TestWithParam<SFieldCase> {};

TEST_P(DstringField, recordsAsTheStandardLaysOut)
{
    std::vector<uint8_t> bytes(GetParam().fieldLength, 0xEE);
    writeDstringField(bytes.data(), bytes.size(), GetParam().text, GetParam().compressionId);
    EXPECT_EQ(GetParam().expected, bytes);
}

// An 8-byte field holds at most 8 - 4 = 4 bytes of characters, which is four narrow or two wide.
// The length byte also counts the id byte, e.g. 1 + 4 = 5. The emoji needs two UTF-16 units after
// 'A', so only 'A' is kept rather than half a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, DstringField,
    ::testing::Values(
        SFieldCase{"narrow", 8, u"AB", 8, field(8, {8, 'A', 'B'}, 3)},
        SFieldCase{"wideIsBigEndian", 8, u"A\u00E9", 16, field(8, {16, 0, 'A', 0, 0xE9}, 5)},
        SFieldCase{"emptyLeavesAllZero", 8, u"", 16, std::vector<uint8_t>(8, 0)},
        SFieldCase{"narrowCutAtFieldMinusFour", 8, u"ABCDEFG", 8, field(8, {8, 'A', 'B', 'C', 'D'}, 5)},
        SFieldCase{"wideCutAtHalfOfFieldMinusFour", 8, u"ABCDEFG", 16, field(8, {16, 0, 'A', 0, 'B'}, 5)},
        SFieldCase{"surrogatePairNotSplit", 8, u"A\U0001F600", 16, field(8, {16, 0, 'A'}, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dcharacters, fileIdentifierIsCompressionIdAndCharacters)
{
    // A name has no length byte. Wide characters are big-endian, so U+0410 is 04 10, and an empty
    // name gives no bytes at all, not even an id.
    EXPECT_EQ((std::vector<uint8_t>{8, 'a', '.', 't'}), encodeDcharacters(u"a.t", 8));
    EXPECT_EQ((std::vector<uint8_t>{16, 0x04, 0x10}), encodeDcharacters(u"\u0410", 16));
    EXPECT_TRUE(encodeDcharacters(u"", 8).empty());
}

TEST(Dcharacters, longestNamesFitAndLongerOnesAreRefusedNotCut)
{
    // The limit is 255 bytes including the id byte: 1 + 254 narrow, or 1 + 127 * 2 wide.
    EXPECT_EQ(255u, encodeDcharacters(std::u16string(254, u'x'), 8).size());
    EXPECT_EQ(255u, encodeDcharacters(std::u16string(127, u'x'), 16).size());
    // Cutting would make "xxx...x1" and "xxx...x2" the same name.
    EXPECT_THROW(encodeDcharacters(std::u16string(255, u'x'), 8), fs::CUnsupported);
    EXPECT_THROW(encodeDcharacters(std::u16string(128, u'x'), 16), fs::CUnsupported);
}

TEST(Dcharacters, namesThatNarrowCompressionWouldMangleAreRecordedWide)
{
    // U+0141 and U+0041 would both become 'A' with one byte per character.
    const auto first = encodeDcharacters(u"\u0141", 8);
    const auto second = encodeDcharacters(u"A", 8);
    // Although asked for id 8, the encoder switches to 16 and records 01 41, so the name decodes
    // back unchanged.
    EXPECT_EQ((std::vector<uint8_t>{16, 0x01, 0x41}), first);
    EXPECT_NE(first, second);
    EXPECT_EQ(u"\u0141", decodeDcharacters(first.data(), first.size()));
}

TEST(Dcharacters, unknownCompressionIdIsRefused)
{
    EXPECT_THROW(encodeDcharacters(u"a", 9), fs::CUnsupported);
}

struct SDecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::u16string expected;
};

std::ostream& operator<<(std::ostream& out, const SDecodeCase& decodeCase) { return out << decodeCase.name; }

class DcharactersDecode : public ::testing::TestWithParam<SDecodeCase> {};

TEST_P(DcharactersDecode, readsRecordedNames)
{
    EXPECT_EQ(GetParam().expected, decodeDcharacters(GetParam().bytes.data(), GetParam().bytes.size()));
}

// Narrow bytes map straight to code points (0xE9 gives é). A trailing odd byte in a wide name
// becomes the high byte of a unit whose low byte is zero. An unknown id or no bytes decode to
// empty rather than throwing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DcharactersDecode,
    ::testing::Values(SDecodeCase{"narrow", {8, 'a', 0xE9}, u"a\u00E9"},
                      SDecodeCase{"wide", {16, 0x04, 0x10, 0, 'b'}, u"\u0410b"},
                      SDecodeCase{"oddLastByteIsHighByte", {16, 0, 'a', 0x41}, u"a\u4100"},
                      SDecodeCase{"unknownIdIsEmpty", {9, 'a', 'b'}, u""},
                      SDecodeCase{"nothing", {}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DstringField, decodesByItsLengthByteAndSurvivesABadOne)
{
    std::vector<uint8_t> bytes(32, 0);
    writeDstringField(bytes.data(), bytes.size(), u"Label", 16);
    EXPECT_EQ(u"Label", decodeDstringField(bytes.data(), bytes.size()));
    // A length byte of 200 points past the 32-byte field. Decoding must not throw, though its
    // result is not checked.
    bytes[31] = 200;
    EXPECT_NO_THROW(decodeDstringField(bytes.data(), bytes.size()));
}

}  // namespace
