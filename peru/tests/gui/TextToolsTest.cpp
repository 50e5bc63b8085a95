// CTextTools: line breaking at blanks, tabs and line ends, measuring with
// line spacing, and drawing aligned lines and font runs while leaving the
// target's font and clipping as they were.

#include <gtest/gtest.h>

#include "peru/gui/CTextTools.h"
#include "recordingDrawTestSupport.h"

namespace peru::gui::test {
namespace {

// Every character 10 wide; lines 8 + 3 + 1 = 12 high.
P<CRecordingDraw> measuringTarget() {
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    target->setFont(testFont("f", 10, 8, 3, 1).get());
    return target;
}

// Calls nextLine until pos reaches END. The guard of 100 stops a text that never reaches END, and
// the check after the loop reports it.
std::vector<std::string> allLines(CTextTools& tools, const char* text, int maxWidth) {
    std::vector<std::string> lines;
    int pos = 0;
    for (int guard = 0; pos != CTextTools::END && guard < 100; ++guard)
        lines.push_back(utf8Of(tools.nextLine(String(text), nullptr, pos, maxWidth, nullptr, nullptr,
                                              nullptr, nullptr)));
    EXPECT_EQ(pos, CTextTools::END) << text;
    return lines;
}

TEST(TextToolsTest, LineBreaking) {
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    // With 10-pixel characters, "one two" is 70 wide and fits 70 exactly, and a word longer than
    // the width is kept whole on its own line. A tab breaks like a blank, and "\r\n" gives three
    // lines, as "\n\n" does. A trailing line end adds an empty last line, and empty text is one
    // empty line.
    const Case cases[] = {
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 1000, {"one two three"}},
        {"ab verylongword cd", 50, {"ab", "verylongword", "cd"}},
        {"verylongword", 30, {"verylongword"}},
        {"a\nb", 100, {"a", "b"}},
        {"a\r\nb", 100, {"a", "", "b"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"a\n", 100, {"a", ""}},
        {"a b\tc", 1000, {"a b\tc"}},
        {"a b\tc", 10, {"a", "b", "c"}},
        {"", 100, {""}},
    };
    P<CRecordingDraw> target = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, target.get());
    for (const Case& c : cases) EXPECT_EQ(allLines(*tools, c.text, c.maxWidth), c.lines) << c.text;
}

TEST(TextToolsTest, NextLineReportsTheLineMetrics) {
    P<CRecordingDraw> target = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, target.get());
    int pos = 0, width = -1, ascent = -1, descent = -1;
    // Width 75 takes "one two" (70 wide). pos 8 skips the blank after it, so the next line starts
    // at "three", and descent 4 is the font's 3 plus 1.
    EXPECT_EQ(utf8Of(tools->nextLine(String("one two three"), nullptr, pos, 75, nullptr, &width,
                                     &ascent, &descent)),
              "one two");
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(width, 70);
    EXPECT_EQ(ascent, 8);
    EXPECT_EQ(descent, 4);
}

TEST(TextToolsTest, Measuring) {
    struct Case {
        const char* text;
        int maxWidth;
        double spacing;
        int lines;
        int width;
        int height;
    };
    // Each line is 12 high times the spacing: three lines give 36, or 3 x 18 = 54 at 1.5. The
    // reported width is that of the widest line even when a word overflows, so "verylongword"
    // gives 120 at a limit of 30. An empty result is 11, the 8 + 3 without the 1, whatever the
    // spacing.
    const Case cases[] = {
        {"a\n\nbb", 100, 1.0, 3, 20, 36},
        {"a\n\nbb", 100, 1.5, 3, 20, 54},
        {"one two three", 70, 1.0, 2, 70, 24},
        {"verylongword x", 30, 1.0, 2, 120, 24},
        // No room or no text: one line as high as the empty text.
        {"one two", 0, 1.0, 1, 0, 11},
        {"", 100, 2.0, 1, 0, 11},
    };
    P<CRecordingDraw> target = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, target.get());
    for (const Case& c : cases) {
        int width = -1, height = -1;
        EXPECT_EQ(tools->measure(String(c.text), nullptr, c.maxWidth, &width, c.spacing, &height), c.lines)
            << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        // measureHeight must give the same height as measure.
        EXPECT_EQ(tools->measureHeight(String(c.text), nullptr, c.maxWidth, c.spacing), c.height) << c.text;
    }
}

TEST(TextToolsTest, DrawsEveryMeasuredLineCentredVertically) {
    P<CRecordingDraw> measuring = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, measuring.get());
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    P<CTestFont> callerFont = testFont("caller", 1, 1, 1, 0);
    target->setFont(callerFont.get());

    // Height 36 with spacing 1.0 whatever the spacing of the drawing: the
    // block starts at 20 + (50 - 36) / 2.
    tools->drawText(target.get(), CRect(10, 20, 100, 50), String("a\n\nb"), nullptr, 2.0, 1.0, 0.5, true);
    // The clip is pushed before the lines and popped after them. Lines step by 24, which is 12 x
    // the drawing spacing 2.0, starting from 27, and each is drawn in the measuring target's font
    // f.
    EXPECT_EQ(target->log, std::vector<std::string>({
                               "push 10,20,100,50",
                               "aligned f 10,27,100,50 'a' 1.0 0.0",
                               "aligned f 10,51,100,50 '' 1.0 0.0",
                               "aligned f 10,75,100,50 'b' 1.0 0.0",
                               "pop",
                           }));
    // After drawing, the target's font is put back to the caller's.
    EXPECT_EQ(target->getFont().get(), static_cast<IFont*>(callerFont.get()));
}

TEST(TextToolsTest, WithoutClipTheCallersClipStays) {
    P<CRecordingDraw> measuring = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, measuring.get());
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    tools->drawText(target.get(), CRect(0, 0, 100, 50), String("x"), nullptr, 1.0, 0, 0, false);
    // With clip false nothing is pushed or popped.
    EXPECT_EQ(target->log, std::vector<std::string>({"aligned f 0,0,100,50 'x' 0.0 0.0"}));
}

TEST(TextToolsTest, ErrorsRestoreFontAndClip) {
    P<CRecordingDraw> measuring = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, measuring.get());
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    P<CTestFont> callerFont = testFont("caller", 1, 1, 1, 0);
    target->setFont(callerFont.get());
    // Makes measuring throw std::runtime_error partway through drawText.
    measuring->failOnExtent = true;
    EXPECT_THROW(tools->drawText(target.get(), CRect(0, 0, 100, 50), String("x y"), nullptr, 1.0, 0, 0.5, true),
                 std::runtime_error);
    // The clip pushed before the failure is still popped and the caller's font restored, so the
    // error leaves the target as it was.
    EXPECT_EQ(target->log, std::vector<std::string>({"push 0,0,100,50", "pop"}));
    EXPECT_EQ(target->getFont().get(), static_cast<IFont*>(callerFont.get()));
}

// Runs given once for the whole text; each call answers those that overlap.
class CFixedRuns : public CObject, public virtual ITextRunProvider {
public:
    explicit CFixedRuns(std::vector<TextRun> runs) : m_runs(std::move(runs)) {}
    // Returns each run that overlaps the half-open range [start, end): a run {0, 3} is returned
    // for [0, 8) but not for [3, 8).
    std::vector<TextRun> getRuns(const String&, int start, int end) override {
        std::vector<TextRun> overlapping;
        for (const TextRun& run : m_runs)
            if (run.start < end && run.start + run.length > start) overlapping.push_back(run);
        return overlapping;
    }

private:
    std::vector<TextRun> m_runs;
};

TEST(TextToolsTest, RunsAreMeasuredAndDrawnInTheirFonts) {
    P<CRecordingDraw> measuring = measuringTarget();
    P<CTextTools> tools = createObject<CTextTools>(__FILE__, __LINE__, measuring.get());
    // Twice as wide as f, with ascent 15 and 5 + 2 below, so a line holding it has ascent 15 and
    // descent 7.
    P<CTestFont> big = testFont("big", 20, 15, 5, 2);
    P<CFixedRuns> runs = createObject<CFixedRuns>(
        __FILE__, __LINE__, std::vector<TextRun>{{0, 3, big}, {3, 8, nullptr}});

    // "ab " in big (60) + "cd ef" in the default font (50).
    int width = 0, ascent = 0, descent = 0, pos = 0;
    std::vector<TextRun> lineRuns;
    EXPECT_EQ(utf8Of(tools->nextLine(String("ab cd ef"), runs.get(), pos, 1000, &lineRuns, &width,
                                     &ascent, &descent)),
              "ab cd ef");
    EXPECT_EQ(width, 110);
    EXPECT_EQ(ascent, 15);
    EXPECT_EQ(descent, 7);
    EXPECT_EQ(lineRuns.size(), 2u);
    // Fonts set on the measuring target while measuring runs are put back to f.
    EXPECT_EQ(measuring->fontName(), "f");

    // Room for "ab cd" (40 + 20 + 20 = 80) but not the rest: the second line
    // starts at the run without a font, taken from the tools' own target.
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    tools->drawText(target.get(), CRect(5, 0, 90, 100), String("ab cd ef"), runs.get(), 1.0, 0.5, 0, false);
    // Lines are centred by 0.5 of the spare width. The first line, 80 wide, starts at 5 + (90 -
    // 80) / 2 = 10, and its "cd" follows the 60 of "ab " at 70. "ef" starts at 5 + (90 - 20) / 2 =
    // 40, at y 22, which is the first line's 15 + 7.
    EXPECT_EQ(target->log, std::vector<std::string>({
                               "text big 10,0 'ab '",
                               "text f 70,0 'cd'",
                               "text f 40,22 'ef'",
                           }));
    // The target keeps no font after drawing, as it had none before.
    EXPECT_EQ(target->fontName(), "none");
}

}  // namespace
}  // namespace peru::gui::test
