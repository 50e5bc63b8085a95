/*
 * Checks CDCHelper's text layout: shortening a text to a width with an ellipsis, wrapping it at
 * word or character boundaries, measuring stacked lines, and drawing centred lines into a memory
 * bitmap. Expected widths come from the helper's own measuring DC with the same font. The tests
 * therefore compare the helper with plain GetTextExtent rather than with pixel constants. The
 * drawing test reads the bitmap back and locates the text by its dark columns.
 */
#include <gtest/gtest.h>

#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "peru/createObject.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/CDCHelper.h"
#include "wxTextTestSupport.h"

namespace wxutil {
namespace {

using wxutil::test::utf8;

// Texts are measured with one installed face, so widths are the same on
// every machine with the project's fonts.
class GuiDCHelper : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        helper = peru::createObject<CDCHelper>(__FILE__, __LINE__);
        font = wxFont(wxFontInfo(10).FaceName("Liberation Sans"));
    }
    // Selects the font on every call, so the result does not depend on which font the shared
    // measuring DC last held.
    int width(const wxString& text) {
        helper->getMeasureDC().SetFont(font);
        return helper->getMeasureDC().GetTextExtent(text).GetWidth();
    }
    // "Qq" reaches both above and below the baseline, giving a full line height.
    int lineHeight() { return helper->measureLines("Qq", font).GetHeight(); }

    peru::P<CDCHelper> helper;
    wxFont font;
};

TEST_F(GuiDCHelper, ShorteningTouchesOnlyTheLastLine) {
    const wxString last = "second line that is long";
    // The limit fits only the start of the last line. The first line, though wider than the limit,
    // must come back unchanged.
    const int maxWidth = width("second li");
    const wxString result = helper->shortenText("first line that is long too\n" + last, maxWidth, font);
    ASSERT_TRUE(result.StartsWith("first line that is long too\n")) << utf8(result);
    const wxString shortened = result.AfterLast('\n');
    ASSERT_TRUE(shortened.EndsWith("...")) << utf8(result);
    // The text before the ellipsis must be a prefix of the original last line and must be longer
    // than the ellipsis alone.
    EXPECT_TRUE(last.StartsWith(shortened.Left(shortened.length() - 3)));
    EXPECT_GT(shortened.length(), 3u);
    EXPECT_LE(width(shortened), maxWidth);
}

TEST_F(GuiDCHelper, ShortenedLinesFitEveryWidth) {
    const wxString text = "The quick brown fox jumps over the lazy dog";
    // Steps of 7 pixels from just above the ellipsis width up to the full width. An empty result
    // is skipped, and the width check allows one pixel of slack.
    for (int maxWidth = width("...") + 1; maxWidth < width(text); maxWidth += 7) {
        const wxString result = helper->shortenText(text, maxWidth, font);
        SCOPED_TRACE(maxWidth);
        if (result.empty()) continue;
        EXPECT_TRUE(result.EndsWith("...")) << utf8(result);
        EXPECT_LE(width(result), maxWidth + 1) << utf8(result);
    }
}

TEST_F(GuiDCHelper, NoRoomForTheEllipsisKeepsOnlyTheEarlierLines) {
    // At exactly the ellipsis width, the last line has no room and is dropped, keeping the first
    // line and its newline. A single line one pixel narrower becomes an empty string.
    EXPECT_EQ(utf8(helper->shortenText("first\nsecond", width("..."), font)), "first\n");
    EXPECT_EQ(utf8(helper->shortenText("only", width("...") - 1, font)), "");
}

TEST_F(GuiDCHelper, TextsThatFitLoseOnlyTrailingBlanks) {
    // Text that fits is returned without trailing blanks and newlines. Text of blanks only becomes
    // empty.
    EXPECT_EQ(utf8(helper->shortenText("abc \n \n", 500, font)), "abc");
    EXPECT_EQ(utf8(helper->shortenText("a\nb", 500, font)), "a\nb");
    EXPECT_EQ(utf8(helper->shortenText("", 500, font)), "");
    EXPECT_EQ(utf8(helper->shortenText(" \n ", 500, font)), "");
}

TEST_F(GuiDCHelper, WrappingBreaksBetweenWords) {
    // Words are measured with the blank that follows them.
    EXPECT_EQ(utf8(helper->wrapText("one two three", width("one ") + width("two "), font)), "one two\nthree");
    // The width of "one two" is short of "one two " with its blank, so each word gets a line of
    // its own.
    EXPECT_EQ(utf8(helper->wrapText("one two three", width("one two"), font)), "one\ntwo\nthree");
    EXPECT_EQ(utf8(helper->wrapText("one two three", 1000, font)), "one two three");
    // Blanks before an existing newline are kept when no wrapping happens.
    EXPECT_EQ(utf8(helper->wrapText("one two  \nthree", 1000, font)), "one two  \nthree");
}

TEST_F(GuiDCHelper, AWordWiderThanTheLineBreaksBetweenCharacters) {
    const wxString word = "abcdefghijklmnop";
    const int maxWidth = width("abcd");
    const wxString result = helper->wrapText(word, maxWidth, font);
    wxString joined;
    // Every broken line must fit and be non-empty. Joining the lines must give back the word, so
    // no character is lost or repeated.
    for (const wxString& line : wxSplit(result, '\n', '\0')) {
        EXPECT_LE(width(line), maxWidth) << utf8(line);
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    EXPECT_EQ(utf8(joined), utf8(word));
    // A character wider than the line stands on a line of its own.
    EXPECT_EQ(utf8(helper->wrapText("WW", 1, font)), "W\nW");
}

TEST_F(GuiDCHelper, WrappingKeepsEmptyLines) {
    EXPECT_EQ(utf8(helper->wrapText("a\n\nb", 1000, font)), "a\n\nb");
}

TEST_F(GuiDCHelper, LinesAreMeasuredOneUnderTheOther) {
    const int line = lineHeight();
    // Empty lines count as full lines, while a trailing newline adds none: "a\nb\n" is two lines
    // and "\n" is one. The width is that of the widest line.
    EXPECT_EQ(helper->measureLines("a\n\nb", font).GetHeight(), 3 * line);
    EXPECT_EQ(helper->measureLines("\n", font).GetHeight(), line);
    EXPECT_EQ(helper->measureLines("a\nb\n", font).GetHeight(), 2 * line);
    EXPECT_EQ(helper->measureLines("a", font).GetHeight(), line);
    EXPECT_EQ(helper->measureLines("", font), wxSize(0, 0));
    EXPECT_EQ(helper->measureLines("ab\nabcdef", font).GetWidth(), width("abcdef"));
}

// Dark pixels of rows top to bottom - 1: their leftmost and rightmost column.
std::pair<int, int> inkColumns(const wxImage& image, int top, int bottom) {
    // left starts past the last column and right at −1, so an image without ink yields (width,
    // −1). Pixels with red above 128 count as blank.
    int left = image.GetWidth();
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) > 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left, right};
}

TEST_F(GuiDCHelper, CentredLinesAreDrawnInTheMiddleOfTheBand) {
    wxBitmap bitmap(300, 100, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    // Passing true only measures: the size is returned but nothing is drawn, as the still-white
    // bitmap shows.
    const wxSize measured = helper->drawCenteredLines(dc, "wide wide line\nnarrow\n", 20, 10, 200, font, true);
    const int line = lineHeight();
    EXPECT_EQ(measured, wxSize(width("wide wide line"), 2 * line));
    // The bitmap is deselected from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(inkColumns(bitmap.ConvertToImage(), 0, 100).second, -1);

    dc.SelectObject(bitmap);
    EXPECT_EQ(helper->drawCenteredLines(dc, "wide wide line\nnarrow\n", 20, 10, 200, font, false), measured);
    dc.SelectObject(wxNullBitmap);
    // Only the band of the second line is searched. Its ink must lie within the width of "narrow"
    // (one pixel slack) and centre on x = 20 + 200 / 2 = 120, within 2 pixels.
    const auto [left, right] = inkColumns(bitmap.ConvertToImage(), 10 + line, 10 + 2 * line);
    const int start = 20 + 200 / 2 - width("narrow") / 2;
    EXPECT_GE(left, start - 1);
    EXPECT_LE(right, start + width("narrow") + 1);
    EXPECT_LE(std::abs((left + right) / 2 - (20 + 100)), 2);
}

} // namespace
} // namespace wxutil
