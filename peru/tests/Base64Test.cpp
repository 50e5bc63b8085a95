// base64Encode and base64Decode: the standard test vectors, padding, the bits
// a padded group drops, malformed text (no error, unknown characters count
// as 255), whole groups only, and round trips of every byte value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/IMemoryBlock.h"
#include "peru/base64.h"

namespace peru::test {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Decodes from a heap copy of exactly the text's bytes, without terminator,
// so that reading past the text shows in the sanitizer build.
std::vector<uint8_t> decode(const std::string& text) {
    std::vector<char> input(text.begin(), text.end());
    P<IMemoryBlock> block = base64Decode(input.data(), static_cast<int>(input.size()));
    EXPECT_NE(block, nullptr);
    const uint8_t* data = block->getData();
    return std::vector<uint8_t>(data, data + block->getSize());
}

std::string encode(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> input(bytes);
    const String text = base64Encode(input.data(), static_cast<int>(input.size()));
    EXPECT_FALSE(text->isNull());
    return utf8(text);
}

TEST(Base64Test, EncodesWithPadding) {
    struct Case {
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF", "/w=="},         // the second character holds the two low bits only
        {"\x03", "Aw=="},
        {"\xFC", "/A=="},
        {"\xFB\xFF", "+/8="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(bytesOf(c.bytes)), c.expected) << c.expected;
    EXPECT_EQ(utf8(base64Encode(nullptr, 0)), "");
    EXPECT_EQ(utf8(base64Encode(nullptr, 5)), "");
}

TEST(Base64Test, DecodesGoodAndMalformedText) {
    struct Case {
        std::string text;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"Zg==", bytesOf("f")},
        {"Zm8=", bytesOf("fo")},
        {"Zm9v", bytesOf("foo")},
        {"Zm9vYg==", bytesOf("foob")},
        {"Zm9vYmE=", bytesOf("fooba")},
        {"Zm9vYmFy", bytesOf("foobar")},
        {"+/8=", {0xFB, 0xFF}},
        {"Zh==", bytesOf("f")},         // padding drops the leftover bits of h
        {"Zm9vYg", bytesOf("foo")},     // 6 characters: only the first group
        {"Zm9", {}},                    // no whole group
        {"Zg=", {}},
        {"QQ==QUJD", bytesOf("AABC")},  // padding inside the text ends a group only
        {"Zg=x", {0x66}},               // a padded third character yields one byte
        {"!!!!", {0xFF, 0xFF, 0xFF}},   // unknown characters count as 255
        {"A=AA", {0x03, 0xF0, 0x00}},
        {"====", {0xFF}},
        {"\xC3\xA9" "AA", {0xFF, 0xF0, 0x00}},  // bytes above 127 are not in the alphabet
        {std::string("Zg\0=", 4), {0x66, 0x0F}},  // a zero byte is a character like any other
        {"Zm 9v", {0x66, 0x6F, 0xFD}},  // no whitespace skipping
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.expected) << c.text;
}

TEST(Base64Test, DecodeWithoutTextGivesAnEmptyBlock) {
    const struct {
        const char* text;
        int length;
    } cases[] = {{nullptr, 0}, {nullptr, 8}, {"Zm9v", 0}, {"Zm9v", -1}};
    for (const auto& c : cases) {
        P<IMemoryBlock> block = base64Decode(c.text, c.length);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getSize(), 0) << c.length;
    }
}

TEST(Base64Test, RoundTripsEveryByteAndLength) {
    std::vector<uint8_t> all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<uint8_t>(value));
    for (size_t length = 0; length <= all.size(); length += (length < 8 ? 1 : 61)) {
        const std::vector<uint8_t> bytes(all.end() - static_cast<long>(length), all.end());
        const std::string text = encode(bytes);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(decode(text), bytes) << length;
    }
    EXPECT_EQ(decode(encode(all)), all);
}

} // namespace
} // namespace peru::test
