/*
 * Tests that CVersion parses dotted text into four 32-bit numbers, prints them back as four
 * dot-joined numbers, and uses a given fallback version when the text is bad. Each good text in a
 * table is parsed and its numbers checked. Its printed form is then compared and parsed again, and
 * the text is parsed once more with a fallback that must be ignored. Each bad text must throw
 * CParseError with the listed message, and with a fallback it must yield the fallback's numbers.
 * Further tests cover null text, a narrow-string source, and default, copy and assignment
 * construction.
 */
#include <gtest/gtest.h>

#include "peru/CParseError.h"
#include "peru/CVersion.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::utf8;

void expectNumbers(const CVersion& version, int32_t major, int32_t minor, int32_t release,
                   int32_t build) {
    EXPECT_EQ(version.major, major);
    EXPECT_EQ(version.minor, minor);
    EXPECT_EQ(version.release, release);
    EXPECT_EQ(version.build, build);
}

struct GoodText {
    const char16_t* text;
    int32_t numbers[4];
    const char* printed;
};

const GoodText goodTexts[] = {
    {u"10.0.19041.1", {10, 0, 19041, 1}, "10.0.19041.1"},
    {u"7", {7, 0, 0, 0}, "7.0.0.0"},
    {u"", {0, 0, 0, 0}, "0.0.0.0"},
    {u"1.2", {1, 2, 0, 0}, "1.2.0.0"},
    {u"1.2.", {1, 2, 0, 0}, "1.2.0.0"},
    {u"1.2.3.4.", {1, 2, 3, 4}, "1.2.3.4"},
    {u"007.08.0.0", {7, 8, 0, 0}, "7.8.0.0"},
    {u"1.-2.+3.4", {1, -2, 3, 4}, "1.-2.3.4"},
    {u"2147483647.0.0.-2147483648", {2147483647, 0, 0, -2147483647 - 1},
     "2147483647.0.0.-2147483648"},
};

struct BadText {
    const char16_t* text;
    const char* message;
};

// An empty field, a letter, a space or a comma all fail as integer errors, while a real fifth
// number fails with its own message.
const BadText badTexts[] = {
    {u"1..2", "Error parsing integer."},
    {u".1", "Error parsing integer."},
    {u".", "Error parsing integer."},
    {u"1.a.3", "Error parsing integer."},
    {u"1.2b", "Error parsing integer."},
    {u"1. 2", "Error parsing integer."},
    {u"1.2.3.x", "Error parsing integer."},
    {u"-", "Error parsing integer."},
    {u"1,2", "Error parsing integer."},
    {u"1.2.3.4.5", "Error parsing version: more than four numbers."},
};

TEST(Version, ParsesGoodTextsAndPrintsThemBack) {
    for (const GoodText& c : goodTexts) {
        SCOPED_TRACE(utf8(String(c.text)));
        const CVersion version{String(c.text)};
        expectNumbers(version, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]);
        EXPECT_EQ(utf8(version.toString()), c.printed);
        // What is printed parses back to the same numbers.
        const CVersion again{version.toString()};
        expectNumbers(again, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]);
        // The fallback is not used for a good text.
        expectNumbers(CVersion(String(c.text), CVersion(9, 9, 9, 9)), c.numbers[0], c.numbers[1],
                      c.numbers[2], c.numbers[3]);
    }
}

TEST(Version, RejectsBadTexts) {
    for (const BadText& c : badTexts) {
        SCOPED_TRACE(utf8(String(c.text)));
        try {
            CVersion version{String(c.text)};
            ADD_FAILURE() << "parsed as " << utf8(version.toString());
        } catch (const CParseError& error) {
            EXPECT_EQ(utf8(error.getMessage()), c.message);
        }
        // The two-argument constructor catches the parse failure and takes every number from the
        // fallback.
        expectNumbers(CVersion(String(c.text), CVersion(9, 8, 7, 6)), 9, 8, 7, 6);
    }
}

TEST(Version, NullTextIsEmpty) {
    expectNumbers(CVersion(String(null)), 0, 0, 0, 0);
    expectNumbers(CVersion(String(null), CVersion(1, 2, 3, 4)), 0, 0, 0, 0);
}

TEST(Version, ReadsOtherEncodings) {
    expectNumbers(CVersion(String("6.1.0.7601")), 6, 1, 0, 7601);
}

TEST(Version, ConstructionAndCopies) {
    expectNumbers(CVersion(), 0, 0, 0, 0);
    EXPECT_EQ(utf8(CVersion().toString()), "0.0.0.0");
    const CVersion original(1, -2, 3, 4);
    EXPECT_EQ(utf8(original.toString()), "1.-2.3.4");
    expectNumbers(CVersion(original), 1, -2, 3, 4);
    CVersion assigned;
    assigned = original;
    expectNumbers(assigned, 1, -2, 3, 4);
}

} // namespace
} // namespace peru
