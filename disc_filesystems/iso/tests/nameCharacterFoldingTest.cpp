/*
 * Tests the character helpers: folding every byte value onto a d-character, round trips between
 * UTF-16, code page 1252 and UTF-8, underscores for characters 1252 cannot hold, stray UTF-8 bytes
 * read as 1252, and upper-casing of UCS-2 code units.
 */
#include <gtest/gtest.h>

#include <string>

#include "disc_filesystems/iso/nameCharacterFolding.h"

namespace {

TEST(NameCharacterFolding, foldsCodePageLettersOntoDCharacters) {
    // In folded, 0 keeps the byte, 1 upper-cases a lowercase ASCII letter, and any other value is
    // the letter expected; bytes in no range expect '_'. For example, 'b' (98) expects 'B' and 233
    // expects 'E'.
    struct Range {
        int first;
        int last;
        char folded;
    } ranges[] = {{'0', '9', 0},  {'A', 'Z', 0},  {'a', 'z', 1},  {131, 131, 'F'}, {138, 138, 'S'},
                  {154, 154, 'S'}, {223, 223, 'S'}, {159, 159, 'Y'}, {221, 221, 'Y'}, {253, 253, 'Y'},
                  {255, 255, 'Y'}, {192, 198, 'A'}, {224, 230, 'A'}, {199, 199, 'C'}, {231, 231, 'C'},
                  {200, 203, 'E'}, {232, 235, 'E'}, {204, 207, 'I'}, {236, 239, 'I'}, {208, 208, 'D'},
                  {240, 240, 'D'}, {209, 209, 'N'}, {241, 241, 'N'}, {210, 214, 'O'}, {216, 216, 'O'},
                  {242, 246, 'O'}, {248, 248, 'O'}, {217, 220, 'U'}, {249, 252, 'U'}, {'_', '_', 0}};
    char expected[256];
    for (int c = 0; c < 256; ++c)
        expected[c] = '_';
    for (const Range& range : ranges) {
        for (int c = range.first; c <= range.last; ++c)
            expected[c] = range.folded == 0 ? char(c) : range.folded == 1 ? char(c - 'a' + 'A') : range.folded;
    }
    // Checks all 256 byte values, streaming the value so a failure names the byte.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(foldToDCharacter(static_cast<unsigned char>(c)), expected[c]) << c;
}

TEST(NameCharacterFolding, convertsBetweenUnicodeAndCodePage1252) {
    const std::u16string text = u"Grüße €\u2122\u0178";
    const std::string bytes = wideToCodePage1252(text.data(), static_cast<int32_t>(text.size()));
    // €, ™ and Ÿ are outside Latin-1 and land in 1252's 0x80–0x9F block, which the round trips
    // below must restore.
    EXPECT_EQ(bytes, "Gr\xFC\xDF" "e \x80\x99\x9F");
    EXPECT_EQ(codePage1252ToWide(bytes), text);
    EXPECT_EQ(codePage1252ToUtf8(bytes), "Grüße €™Ÿ");
    EXPECT_EQ(utf8ToCodePage1252("Grüße €™Ÿ"), bytes);
}

TEST(NameCharacterFolding, unmappableCharactersBecomeOneUnderscore) {
    // The emoji's surrogate pair becomes a single underscore, and so does the lone surrogate, so
    // three underscores come before x.
    const std::u16string text = u"日😀\xD800x";
    EXPECT_EQ(wideToCodePage1252(text.data(), static_cast<int32_t>(text.size())), "___x");
    EXPECT_EQ(utf8ToCodePage1252("日😀x"), "__x");
}

TEST(NameCharacterFolding, strayBytesReadAsCodePage1252) {
    // Bytes that are not valid UTF-8 are kept as 1252 bytes instead of being dropped.
    EXPECT_EQ(utf8ToCodePage1252("a\xFC" "b\xC3"), "a\xFC" "b\xC3");
    EXPECT_EQ(utf8ToWide("a\xFC\x80"), u"aü€");
    // An overlong sequence is not decoded; each of its bytes is read as a 1252 character.
    EXPECT_EQ(utf8ToWide("\xE0\x80\x80"), u"à€€");  // overlong form
    EXPECT_EQ(utf8ToWide("😀"), u"😀");
}

TEST(NameCharacterFolding, upperCaseOfUcs2) {
    // ß has no one-unit upper case in UCS-2, so it stays ß in both strings.
    const std::u16string lower = u"abzàéþÿāćłńœšžαωабяёџ1_ß";
    const std::u16string upper = u"ABZÀÉÞŸĀĆŁŃŒŠŽΑΩАБЯЁЏ1_ß";
    ASSERT_EQ(lower.size(), upper.size());
    for (size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(toUpperUcs2(lower[i]), upper[i]) << i;
        // Upper-casing an already upper-case unit must leave it unchanged.
        EXPECT_EQ(toUpperUcs2(upper[i]), upper[i]) << i;
    }
}

}  // namespace
