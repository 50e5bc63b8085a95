// Text: the Tahoma 8 dialog font through the project's fonts, measuring,
// drawing where the metrics say, DrawTextW's lines, ellipses, prefixes and
// DT_CALCRECT. Glyph pixels are only checked with a tolerance (where ink
// lies); positions and sizes are exact.

#include <gtest/gtest.h>

#include <string>

#include <win32/wingdi.h>

#include "gdiTestEnvironment.h"

using win32test::Dib;

namespace {

// Tahoma 8 at 96 dpi, as the program's default dialog font is made.
HFONT dialogFont() {
    // MulDiv(8, 96, 72) rounds 10.67 to 11, and the minus sign asks for an 11-pixel character
    // height. The static makes the font once, and every test and Dib in the process shares it.
    static HFONT font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, u"Tahoma");
    return font;
}

// Bounding box of the inked pixels, with right and bottom exclusive. The extreme starting values
// let the first inked pixel set all four edges. A count of 0 means nothing was drawn, and the
// edges then keep their starting values.
struct Ink {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int count = 0;
};

// Where pixels differ from white.
Ink inkOf(const Dib& dib, int width, int height) {
    // Scans only the width by height area from (0,0). The mask drops the top byte, so only the
    // colour decides what counts as white.
    Ink ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((dib.at(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// Answers the advance width only; the return value of GetTextExtentPoint32W is ignored, and a
// failure leaves size at zero.
int widthOf(HDC dc, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

class Text : public ::testing::Test {
protected:
    // Each test gets a fresh white 120x40 Dib with the dialog font selected. The transparent
    // background mode means that only glyphs change pixels, which inkOf relies on.
    void SetUp() override {
        SelectObject(dib.dc(), dialogFont());
        SetBkMode(dib.dc(), TRANSPARENT);
    }
    Dib dib{120, 40};
};

} // namespace

// The 13-pixel cell is ascent 11 plus descent 2. The internal leading of 2 is the part of the cell
// above the 11-pixel character height that the font was asked for.
TEST_F(Text, TahomaEightHasTheMetricsOfTheDialogFont) {
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dib.dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_EQ(metrics.tmAscent, 11);
    EXPECT_EQ(metrics.tmDescent, 2);
    EXPECT_EQ(metrics.tmInternalLeading, 2);
    EXPECT_GT(metrics.tmAveCharWidth, 3);
    EXPECT_LT(metrics.tmAveCharWidth, 8);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dib.dc(), u"Cancel", 6, &size));
    EXPECT_EQ(size.cy, 13);
    EXPECT_GT(size.cx, 25);
    EXPECT_LT(size.cx, 40);
    EXPECT_EQ(widthOf(dib.dc(), u"Cancel"), widthOf(dib.dc(), u"Can") + widthOf(dib.dc(), u"cel"))
        << "whole-pixel advances add up";
    // A null string with a nonzero count has to fail rather than be measured.
    EXPECT_FALSE(GetTextExtentPoint32W(dib.dc(), nullptr, 3, &size));
}

// One extra pixel is allowed past the advance for glyph overhang. With the top at y 5 and an
// ascent of 11, ink without descenders ends by row 17.
TEST_F(Text, TextOutDrawsInsideTheCellTheMetricsGive) {
    ASSERT_TRUE(TextOutW(dib.dc(), 10, 5, u"Hello", 5));
    const Ink ink = inkOf(dib, 120, 40);
    ASSERT_GT(ink.count, 20);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + widthOf(dib.dc(), u"Hello") + 1);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + 11 + 1) << "no descender in Hello";
    EXPECT_LE(ink.bottom - ink.top, 11);
}

// The opaque red background covers the whole cell: rows 0..12, which is 13 rows, and columns 0 to
// the width of "ab" minus one. The first row and column past the cell stay white.
TEST_F(Text, OpaqueBackgroundFillsTheTextCell) {
    SetBkMode(dib.dc(), OPAQUE);
    SetBkColor(dib.dc(), RGB(255, 0, 0));
    TextOutW(dib.dc(), 0, 0, u"ab", 2);
    EXPECT_EQ(dib.at(0, 12) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(dib.at(0, 13) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dib.at(widthOf(dib.dc(), u"ab") - 1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(dib.at(widthOf(dib.dc(), u"ab"), 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Text, DrawTextCalcRectBreaksWordsAndMeasuresEveryLine) {
    // Two extra pixels let "one two" fit but not "one two three", so the text wraps to two lines,
    // 2 * 13 = 26 high. DT_CALCRECT narrows right to the widest line.
    RECT rect{0, 0, widthOf(dib.dc(), u"one two") + 2, 0};
    const int height = DrawTextW(dib.dc(), u"one two three", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 2 * 13);
    EXPECT_EQ(rect.bottom, 26);
    EXPECT_EQ(rect.right, widthOf(dib.dc(), u"one two"));
    RECT lines{0, 0, 100, 0};
    // "\r\n" and a lone "\n" each break a line, so there are three lines. DT_SINGLELINE ignores
    // both and gives one 13-pixel line.
    EXPECT_EQ(DrawTextW(dib.dc(), u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * 13);
    RECT single{0, 0, 100, 0};
    EXPECT_EQ(DrawTextW(dib.dc(), u"a\r\nb\nc", -1, &single, DT_CALCRECT | DT_SINGLELINE), 13);
    RECT word{0, 0, 5, 0};
    EXPECT_EQ(DrawTextW(dib.dc(), u"abcdef", -1, &word, DT_CALCRECT | DT_WORDBREAK), 6 * 13)
        << "a word wider than the rectangle breaks between characters";
}

// The underline row is just below the baseline, 11 + 1 = 12. Every column of the prefixed F must
// be black on that row, and the column one past F must be white.
TEST_F(Text, APrefixUnderlinesItsCharacterAndTwoAmpersandsShowOne) {
    RECT rect{0, 0, 120, 20};
    DrawTextW(dib.dc(), u"&File", -1, &rect, DT_LEFT | DT_TOP);
    const int underlineRow = 11 + 1;
    const int fWidth = widthOf(dib.dc(), u"F");
    for (int x = 0; x < fWidth; ++x) EXPECT_EQ(dib.at(x, underlineRow) & 0xFFFFFF, 0u) << x;
    EXPECT_EQ(dib.at(fWidth + 1, underlineRow) & 0xFFFFFF, 0xFFFFFFu);
    RECT measured{0, 0, 120, 0};
    // "&&" is measured as one '&' unless DT_NOPREFIX keeps both.
    DrawTextW(dib.dc(), u"A&&B", -1, &measured, DT_CALCRECT);
    EXPECT_EQ(measured.right, widthOf(dib.dc(), u"A&B"));
    DrawTextW(dib.dc(), u"A&&B", -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(measured.right, widthOf(dib.dc(), u"A&&B"));
    // A separate Dib is used because the fixture's Dib already has ink on it.
    Dib hidden(60, 20);
    SelectObject(hidden.dc(), dialogFont());
    RECT area{0, 0, 60, 20};
    DrawTextW(hidden.dc(), u"&File", -1, &area, DT_HIDEPREFIX);
    EXPECT_EQ(hidden.at(1, underlineRow) & 0xFFFFFF, 0xFFFFFFu) << "no underline with DT_HIDEPREFIX";
}

TEST_F(Text, EllipsesCutAtTheEndOrInsideAPath) {
    const std::u16string longText = u"A rather long caption text";
    // The extra pixel leaves room for exactly "A rather...". Drawing must stay inside it, and
    // DT_CALCRECT reports that width.
    const int room = widthOf(dib.dc(), u"A rather...") + 1;
    RECT rect{0, 0, room, 20};
    DrawTextW(dib.dc(), longText.c_str(), -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    const Ink ink = inkOf(dib, 120, 40);
    EXPECT_LE(ink.right, room);
    RECT measured{0, 0, room, 0};
    DrawTextW(dib.dc(), longText.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(measured.right, widthOf(dib.dc(), u"A rather..."));

    const std::u16string path = u"/home/user/projects/disc.crv";
    // The room allows only the first component, the dots and the file name, so DT_PATH_ELLIPSIS
    // keeps "/home" and "/disc.crv" and drops the middle.
    const int pathRoom = widthOf(dib.dc(), u"/home...") + widthOf(dib.dc(), u"/disc.crv") + 1;
    RECT pathRect{0, 0, pathRoom, 0};
    DrawTextW(dib.dc(), path.c_str(), -1, &pathRect, DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_EQ(pathRect.right, widthOf(dib.dc(), u"/home.../disc.crv")) << "the file name stays whole";
}

TEST_F(Text, SingleLineCentredVerticallyAndHorizontally) {
    RECT rect{0, 0, 120, 40};
    // With DT_VCENTER the returned height counts the offset: (40 - 13) / 2 = 13, plus the 13-pixel
    // line, gives 26. The ink's horizontal centre must be within two pixels of 60.
    const int result = DrawTextW(dib.dc(), u"x", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_EQ(result, (40 - 13) / 2 + 13);
    const Ink ink = inkOf(dib, 120, 40);
    ASSERT_GT(ink.count, 0);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2);
    EXPECT_GE(ink.top, (40 - 13) / 2);
}

// "WWWW" is wider than 8 pixels. The second draw adds to the first, so ink past column 8 can only
// come from the DT_NOCLIP call.
TEST_F(Text, DrawTextClipsToItsRectangleUnlessToldNotTo) {
    RECT rect{0, 0, 8, 20};
    DrawTextW(dib.dc(), u"WWWW", -1, &rect, DT_SINGLELINE);
    EXPECT_LE(inkOf(dib, 120, 40).right, 8);
    DrawTextW(dib.dc(), u"WWWW", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inkOf(dib, 120, 40).right, 8);
}
