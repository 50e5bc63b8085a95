// hexEncode and hexDecode: lowercase output, either case accepted, odd
// lengths, offsets into a block, every malformed character refused with
// "Error parsing hex data.", and round trips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CParseError.h"
#include "peru/createObject.h"
#include "peru/hexText.h"

namespace peru::test {
namespace {

std::vector<uint8_t> bytesOf(const IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return std::vector<uint8_t>(data, data + block->getSize());
}

std::vector<uint8_t> decode(const String& text) {
    P<IMemoryBlock> block = createMemoryBlock(0);
    hexDecode(text, block, 0);
    return bytesOf(block);
}

TEST(HexTextTest, EncodesLowercaseHighNibbleFirst) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{0x00}, "00"},
        {{0x0F, 0xF0}, "0ff0"},
        {{0xAB, 0xCD, 0xEF, 0x12, 0x9A}, "abcdef129a"},
        {{0xFF}, "ff"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> input(c.bytes);
        EXPECT_EQ(utf8(hexEncode(input.data(), static_cast<int>(input.size()))), c.expected);
    }
    EXPECT_EQ(utf8(hexEncode(nullptr, 3)), "");
}

TEST(HexTextTest, DecodesGoodText) {
    struct Case {
        String text;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"", {}},
        {String(null), {}},
        {"00", {0x00}},
        {"abcdef", {0xAB, 0xCD, 0xEF}},
        {"ABCDEF", {0xAB, 0xCD, 0xEF}},
        {"aBcD09", {0xAB, 0xCD, 0x09}},
        {u"7f80", {0x7F, 0x80}},     // UTF-16 text
        {"123", {0x12}},             // a last odd character is ignored
        {"12g", {0x12}},             // even when it is no digit
        {"f", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.expected) << utf8(c.text);
}

TEST(HexTextTest, RefusesCharactersOtherThanDigits) {
    struct Case {
        String text;
        std::vector<uint8_t> expected;  // the block afterwards
    };
    const Case cases[] = {
        {"g0", {0x00}},
        {"0g", {0x00}},
        {"1234zz", {0x12, 0x34, 0x00}},  // bytes before the fault stay, the rest is cleared
        {"12 34", {0x12, 0x00}},
        {"0x12", {0x00, 0x00}},
        {"-1", {0x00}},
        {u"\u00e90", {0x00}},            // a letter above ASCII
        {u"\uff10\uff11", {0x00}},       // full-width digits are not digits
        {u"\U0001F600" u"0", {0x00}},   // a character of two UTF-16 units
        {"1G", {0x00}},
    };
    for (const Case& c : cases) {
        P<IMemoryBlock> block = createMemoryBlock(0);
        try {
            hexDecode(c.text, block, 0);
            ADD_FAILURE() << "no error for " << utf8(c.text);
        } catch (const CParseError& error) {
            EXPECT_EQ(utf8(error.getMessage()), "Error parsing hex data.") << utf8(c.text);
        }
        EXPECT_EQ(bytesOf(block), c.expected) << utf8(c.text);
    }
}

TEST(HexTextTest, WritesFromTheOffset) {
    const uint8_t start[] = {0xAA, 0xBB, 0xCC};
    P<CMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, 3, start);
    hexDecode("0102", block, 1);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{0xAA, 0x01, 0x02}));
    hexDecode("ff", block, 3);
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{0xAA, 0x01, 0x02, 0xFF}));
    hexDecode("", block, 2);  // the size becomes offset + pairs
    EXPECT_EQ(bytesOf(block), (std::vector<uint8_t>{0xAA, 0x01}));
}

TEST(HexTextTest, RefusesANegativeOffsetOrNoBlock) {
    P<IMemoryBlock> block = createMemoryBlock(4);
    EXPECT_THROW(hexDecode("00", block, -1), CInvalidArgError);
    EXPECT_EQ(block->getSize(), 4);
    EXPECT_THROW(hexDecode("00", nullptr, 0), CInvalidArgError);
}

TEST(HexTextTest, RoundTripsEveryByte) {
    std::vector<uint8_t> all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<uint8_t>(value));
    const String text = hexEncode(all.data(), static_cast<int>(all.size()));
    EXPECT_EQ(text->getLength(), 512);
    EXPECT_EQ(decode(text), all);
}

} // namespace
} // namespace peru::test
