#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "peru/CException.h"
#include "peru/CMacAddress.h"
#include "peru/stringConv.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::utf8;

struct GoodText {
    const char* text;
    uint8_t bytes[6];
    const char* printed;
};

const GoodText goodTexts[] = {
    {"00-1A-2B-3C-4D-5E", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
    {"00:1A:2B:3C:4D:5E", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
    {"001A2B3C4D5E", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
    {"00-1a-2b-3c-4d-5e", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
    {"ff:ff:ff:ff:ff:ff", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "FF-FF-FF-FF-FF-FF"},
    {"a0b1c2d3e4f5", {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}, "A0-B1-C2-D3-E4-F5"},
    // "-" wins over ":" when both occur; each group only needs two characters.
    {":0-11-22-33-44-55", {0xF0, 0x11, 0x22, 0x33, 0x44, 0x55}, "F0-11-22-33-44-55"},
    // A character that is no hexadecimal digit counts as 255 (low 8 bits kept).
    {"GG-00-0Z-00-00-00", {0xEF, 0x00, 0xFF, 0x00, 0x00, 0x00}, "EF-00-FF-00-00-00"},
};

const char* const badTexts[] = {
    "",
    "00-1A-2B-3C-4D-5",      // 16 characters
    "00-1A-2B-3C-4D-5E-",    // 18 characters
    "001A2B3C4D5E12345",     // 17 without separator
    "001A2B3C4D5E 1234",     // 17 without separator
    "000-1A-2B-3C-4D-5",     // groups of 3 and 1
    "00--1A-2B-3C-4D-5",     // an empty group
    "-00-1A-2B-3C-4D-5",     // leading separator
    "00-1A-2B-3C-4D:5E",     // mixed separators
    "00:1A:2B:3C:4D:5E:",    // 18 with colons
    "001A2B3C4D5",           // 11 characters
};

void expectBytes(const CMacAddress& address, const uint8_t* bytes) {
    for (int index = 0; index < CMacAddress::BYTE_COUNT; ++index) {
        EXPECT_EQ(address.getBytes()[index], bytes[index]) << "byte " << index;
    }
}

TEST(MacAddress, ParsesGoodTextsAndPrintsThemBack) {
    for (const GoodText& c : goodTexts) {
        SCOPED_TRACE(c.text);
        const CMacAddress address{String(c.text)};
        expectBytes(address, c.bytes);
        EXPECT_EQ(utf8(address.toString()), c.printed);
        const CMacAddress again{address.toString()};
        expectBytes(again, c.bytes);
        // Any encoding of the text reads the same.
        expectBytes(CMacAddress(toUTF8String(String(c.text))), c.bytes);
        expectBytes(CMacAddress(toUTF16String(String(c.text))), c.bytes);
    }
}

void expectRejected(const String& text, const std::string& printedText) {
    try {
        CMacAddress address{text};
        ADD_FAILURE() << "parsed as " << utf8(address.toString());
    } catch (const CException& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Could not parse mac address '" + printedText + "'");
        EXPECT_EQ(utf8(error.getTitle()), "");
    }
}

TEST(MacAddress, RejectsTextsOfAnotherShape) {
    for (const char* text : badTexts) {
        SCOPED_TRACE(text);
        expectRejected(String(text), text);
    }
}

TEST(MacAddress, ZeroCharacterInsideTheTextIsRejected) {
    // The tokens end at U+0000: five groups only.
    const char16_t text[] = u"00-1A-2B-3C-4D-\0E";
    const String address = stringFromWChar(text, 17);
    ASSERT_EQ(address->getLength(), 17);
    EXPECT_THROW(CMacAddress{address}, CException);
}

TEST(MacAddress, CharactersOutsideTheBasicPlaneCountAsOne) {
    // 17 characters, one of them two UTF-16 units: still a group of two.
    const String text(u"00-1A-2B-3C-4D-5\U0001F600");
    ASSERT_EQ(text->getLength(), 17);
    EXPECT_EQ(utf8(CMacAddress(text).toString()), "00-1A-2B-3C-4D-4F");
}

TEST(MacAddress, FromBytes) {
    const uint8_t bytes[6] = {0x00, 0x0A, 0xF0, 0x7F, 0x80, 0xFF};
    const CMacAddress address(bytes);
    expectBytes(address, bytes);
    EXPECT_EQ(utf8(address.toString()), "00-0A-F0-7F-80-FF");
}

} // namespace
} // namespace peru
