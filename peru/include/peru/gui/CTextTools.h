#pragma once
// Lays text out in lines: breaks it at blanks, tabs and line ends so that each
// line fits a width, measures the result and draws it aligned in a
// rectangle, optionally in runs of different fonts. All measuring goes
// through the drawing target given at construction.

#include <vector>

#include "peru/CObject.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/ITextRunProvider.h"

namespace peru::gui {

class CTextTools : public CObject {
public:
    // The text position that means no text is left.
    static constexpr int END = -1;

    explicit CTextTools(IDraw* target);

    // The next line from pos, moving pos behind it (to END when no text is
    // left). A word wider than maxWidth is a line of its own. runs (may be
    // null) receives the line's runs when a provider is given; width, ascent
    // and descent (descent includes the external leading) may be null.
    String nextLine(const String& text, ITextRunProvider* provider, int& pos, int maxWidth,
                    std::vector<TextRun>* runs, int* width, int* ascent, int* descent);
    // The number of lines; the widest line's width and the total height.
    int measure(const String& text, ITextRunProvider* provider, int maxWidth, int* outWidth,
                double lineSpacing, int* outHeight);
    // The total height of the wrapped text.
    int measureHeight(const String& text, ITextRunProvider* provider, int maxWidth,
                      double lineSpacing);
    // Draws the text wrapped at the rectangle's width. The target's font and
    // clipping area are as before afterwards, also when an error passes.
    void drawText(IDraw* target, const CRect& rect, const String& text,
                  ITextRunProvider* provider, double lineSpacing, double hAlign, double vAlign,
                  bool clip);

private:
    struct Metrics {
        int width = 0;
        int ascent = 0;
        int descent = 0;
    };

    Metrics measureCandidate(const String& text, int start, int end,
                             const std::vector<TextRun>* runs);

    P<IDraw> m_target;
};

}  // namespace peru::gui
