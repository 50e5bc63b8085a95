// The two comparisons of wide texts ignoring case.

#include <gtest/gtest.h>

#include "peru/compareNoCase.h"

namespace peru {
namespace {

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int unicode;  // compareNoCase
    int ascii;    // compareNoCaseAscii
};

const CompareCase compareCases[] = {
    {u"ABC", u"abd", -1, -1},
    {u"abc", u"ab", 1, 1},
    {u"ab", u"ABC", -1, -1},
    {u"", u"", 0, 0},
    {u"", u"a", -1, -1},
    {u"HeLLo", u"hEllO", 0, 0},
    {u"[", u"a", -1, -1},  // '[' lies between 'Z' and 'a': compared after folding
    {u"\u00C4BC", u"\u00E4bc", 0, -1},  // only the Unicode form folds Latin-1
    {u"\u00E9", u"a", 1, -1},           // the ASCII form sees 0xE9 as a negative byte
    {u"\u0161", u"a", 1, 0},            // and only the low byte of a unit
    {u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C3", 0, -1},  // low bytes 0xA3 < 0xC3
    {u"\u13A0", u"\uAB70", 0, -1},      // Cherokee: a mapping too far for 15 bits
    {u"\U00010400", u"\U00010428", -1, -1},  // units compare one by one, pairs unmapped
    {u"\uFFFF", u"a", 1, -1},
};

TEST(CompareNoCaseTest, Cases) {
    for (const CompareCase& c : compareCases) {
        EXPECT_EQ(compareNoCase(c.a, c.b), c.unicode) << testing::PrintToString(c.a);
        EXPECT_EQ(compareNoCase(c.b, c.a), -c.unicode) << testing::PrintToString(c.a);
        EXPECT_EQ(compareNoCaseAscii(c.a, c.b), c.ascii) << testing::PrintToString(c.a);
        EXPECT_EQ(compareNoCaseAscii(c.b, c.a), -c.ascii) << testing::PrintToString(c.a);
    }
}

TEST(CompareNoCaseTest, NullTextsCompareAsEmpty) {
    EXPECT_EQ(compareNoCase(nullptr, u""), 0);
    EXPECT_EQ(compareNoCase(nullptr, u"a"), -1);
    EXPECT_EQ(compareNoCaseAscii(u"a", nullptr), 1);
}

} // namespace
} // namespace peru
