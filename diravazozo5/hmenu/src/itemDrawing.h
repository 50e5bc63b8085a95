#pragma once
// Text and rectangle helpers the horizontal menu's items and panels share:
// insetting by settings margins, measuring wrapped text on a scratch surface
// and drawing it in a settings font.

#include "diravazozo5/IFontInfo.h"
#include "diravazozo5/menuTypes.h"
#include "peru/String.h"
#include "peru/gui/CRect.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5::hmenu {

// x + left, y + top, width - left - right, height - top - bottom.
peru::gui::CRect inset(const peru::gui::CRect& rect, const Margins& margins);

struct TextBlock {
    int height = 0;
    // The widest wrapped line.
    int width = 0;
};
// The text wrapped to width in the font's normal font, line spacing 1.0,
// measured on a 1 x 1 scratch surface; empty text measures 0 x 0.
TextBlock measureWrapped(IFontInfo* font, const peru::String& text, int width);

// Draws the text wrapped into rect (top left aligned) with the font's colour,
// its opacity times opacityFactor times the drawing's opacity, and the given
// framework font (the font's normal one when null). The drawing's state is
// restored afterwards.
void drawWrappedText(peru::gui::IDraw* draw, IFontInfo* font, const peru::gui::CRect& rect, const peru::String& text,
                     double opacityFactor, peru::gui::IFont* realFont = nullptr);

} // namespace diravazozo5::hmenu
