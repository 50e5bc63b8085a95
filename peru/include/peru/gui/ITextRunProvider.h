#pragma once
// Gives the font runs of a text: which stretch of it is in which font.

#include <vector>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/IFont.h"

namespace peru::gui {

// A stretch of a text: its start position in the whole text, its length and
// its font (null for the drawing target's default font).
struct TextRun {
    int start = 0;
    int length = 0;
    P<IFont> font;
};

class ITextRunProvider : public virtual IBase {
public:
    // The runs covering positions start to end (exclusive) of the text.
    virtual std::vector<TextRun> getRuns(const String& text, int start, int end) = 0;
};

}  // namespace peru::gui
