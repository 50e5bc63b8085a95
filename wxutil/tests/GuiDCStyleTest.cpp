/*
 * Checks the CDCStyle run list, a chain of CDCStyleItem objects read from getHead through getNext.
 * Each item has a start and a length, and the expected last item has length −1 for the rest of the
 * text. Setting a font, colour or flags on a range splits items at the range edges. Setting the
 * same range again replaces a font but combines flags. One test replays insert sequences against a
 * per-character model and checks both the chain's shape and every position's colours. Measuring
 * styled text and the covers rule follow.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "peru/createObject.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/CDCHelper.h"
#include "wxutil/CDCStyle.h"

namespace wxutil {
namespace {

// Size of the per-character model. Inserts reaching past it, or having length −1, are cut off
// there.
constexpr int TEXT_LENGTH = 30;

struct Range {
    int start;
    int length;
};

// Walks the chain from its head, so the vector lists items in chain order.
std::vector<Range> rangesOf(const CDCStyle& style) {
    std::vector<Range> ranges;
    for (const CDCStyleItem* item = style.getHead(); item; item = item->getNext())
        ranges.push_back({item->getStart(), item->getLength()});
    return ranges;
}

std::string describe(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& range : ranges) text += "(" + std::to_string(range.start) + "," + std::to_string(range.length) + ")";
    return text;
}

class GuiDCStyle : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(GuiDCStyle, AFontRangeSplitsTheWholeText) {
    CDCStyle style;
    const wxFont bold = wxFont(wxFontInfo(10).Bold());
    style.setFont(2, 3, bold);
    // Setting 2..4 splits the default chain into before, inside and after, and only the middle
    // item carries the font.
    EXPECT_EQ(describe(rangesOf(style)), "(0,2)(2,3)(5,-1)");
    const CDCStyleItem* middle = style.getHead()->getNext();
    EXPECT_FALSE(style.getHead()->hasFont());
    EXPECT_TRUE(middle->hasFont());
    EXPECT_EQ(middle->getFont(), bold);
    EXPECT_FALSE(middle->getNext()->hasFont());
}

TEST_F(GuiDCStyle, TheSameRangeTwiceKeepsOneItemWithTheSecondFont) {
    CDCStyle style;
    const wxFont italic = wxFont(wxFontInfo(10).Italic());
    style.setFont(2, 3, wxFont(wxFontInfo(10).Bold()));
    style.setFont(2, 3, italic);
    EXPECT_EQ(describe(rangesOf(style)), "(0,2)(2,3)(5,-1)");
    EXPECT_EQ(style.getHead()->getNext()->getFont(), italic);
}

// Each character's colours as the inserts set them, the later winning.
struct Insert {
    int start;
    int length;
    bool foreground;
    unsigned char value;
};

TEST_F(GuiDCStyle, InsertsKeepTheListOrderedWithoutGapsOrOverlaps) {
    const std::vector<std::vector<Insert>> sequences = {
        {{5, 5, true, 1}},
        {{0, 5, true, 1}, {5, 5, true, 2}},
        {{5, 10, true, 1}, {8, 2, false, 2}},
        {{5, 10, true, 1}, {2, 6, false, 2}},
        {{5, 10, true, 1}, {12, 10, false, 2}, {0, 30, true, 3}},
        {{10, -1, true, 1}, {3, 20, false, 2}},
        {{3, 4, true, 1}, {7, 4, true, 2}, {11, 4, true, 3}, {5, 8, false, 4}},
        {{0, -1, false, 9}, {4, 2, true, 1}, {4, 2, false, 2}, {4, 6, true, 3}},
        {{20, 5, true, 1}, {18, -1, false, 2}, {1, 1, true, 3}, {0, 2, false, 4}},
        {{6, 6, true, 1}, {6, 3, true, 2}, {9, 3, false, 3}, {6, 6, false, 4}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(s);
        CDCStyle style;
        // For each position, key true holds the expected foreground value and key false the
        // background. A missing key means no colour of that kind is expected.
        std::vector<std::map<bool, unsigned char>> expected(TEXT_LENGTH);
        for (const Insert& insert : sequences[s]) {
            // A grey colour repeats the value in all three channels, so comparing Red alone is
            // enough.
            const wxColour colour(insert.value, insert.value, insert.value);
            if (insert.foreground) {
                style.setForeground(insert.start, insert.length, colour);
            } else {
                style.setBackground(insert.start, insert.length, colour);
            }
            const int end = insert.length == -1 ? TEXT_LENGTH : insert.start + insert.length;
            for (int i = insert.start; i < end && i < TEXT_LENGTH; ++i) expected[i][insert.foreground] = insert.value;
        }
        const std::vector<Range> ranges = rangesOf(style);
        ASSERT_FALSE(ranges.empty());
        // The chain must start at 0 and end with length −1. Every other item must have a positive
        // length and end where the next one begins.
        EXPECT_EQ(ranges.front().start, 0) << describe(ranges);
        EXPECT_EQ(ranges.back().length, -1) << describe(ranges);
        for (size_t i = 0; i + 1 < ranges.size(); ++i) {
            EXPECT_GT(ranges[i].length, 0) << describe(ranges);
            EXPECT_EQ(ranges[i].start + ranges[i].length, ranges[i + 1].start) << describe(ranges);
        }
        for (int position = 0; position < TEXT_LENGTH; ++position) {
            const CDCStyleItem* item = style.getHead();
            while (item->getNext() && item->getNext()->getStart() <= position) item = item->getNext();
            const auto& wanted = expected[position];
            EXPECT_EQ(item->hasForeground(), wanted.contains(true)) << position;
            EXPECT_EQ(item->hasBackground(), wanted.contains(false)) << position;
            if (wanted.contains(true)) {
                EXPECT_EQ(item->getForeground().Red(), wanted.at(true)) << position;
            }
            if (wanted.contains(false)) {
                EXPECT_EQ(item->getBackground().Red(), wanted.at(false)) << position;
            }
        }
    }
}

TEST_F(GuiDCStyle, FlagsAreCombined) {
    CDCStyle style;
    style.setFlags(0, 4, CDCStyleItem::UNDERLINE);
    style.setFlags(0, 4, CDCStyleItem::STRIKE_THROUGH);
    // Flags set on the same range are OR-ed together, not replaced.
    EXPECT_EQ(style.getHead()->getFlags(), CDCStyleItem::UNDERLINE | CDCStyleItem::STRIKE_THROUGH);
}

TEST_F(GuiDCStyle, StyledTextMeasuresItsLines) {
    auto helper = peru::createObject<CDCHelper>(__FILE__, __LINE__);
    CDCStyle style;
    const wxFont font = wxFont(wxFontInfo(10).FaceName("Liberation Sans"));
    style.setFont(0, -1, font);
    wxDC& dc = helper->getMeasureDC();
    dc.SetFont(font);
    const wxSize wide = dc.GetTextExtent("a wider line");
    // true asks only for measuring. The size is the widest line by two line heights, and the
    // offsets 3 and 4 are not included.
    const wxSize measured = helper->drawStyledText(dc, "short\na wider line", 3, 4, style, true);
    EXPECT_EQ(measured.GetWidth(), wide.GetWidth());
    EXPECT_EQ(measured.GetHeight(), 2 * dc.GetTextExtent("Qq").GetHeight());
}

TEST_F(GuiDCStyle, CoversIncludesTheEnd) {
    const CDCStyleItem item(2, 3);
    // covers counts start + length as inside: item (2, 3) covers 2 through 5. Length −1 covers
    // everything from the start on.
    EXPECT_FALSE(item.covers(1));
    EXPECT_TRUE(item.covers(2));
    EXPECT_TRUE(item.covers(5));
    EXPECT_FALSE(item.covers(6));
    EXPECT_TRUE(CDCStyleItem(2, -1).covers(1000));
}

} // namespace
} // namespace wxutil
