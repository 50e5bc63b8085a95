#pragma once
// Wrapped text of the vertical menu's entries: measured on a 1 x 1 scratch
// surface, drawn top-left aligned in a rectangle, both in a font variant's
// font, colour and opacity.

#include "diravazozo5/IFontInfo.h"
#include "peru/CRect.h"
#include "peru/String.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5::vmenu {

struct TextBlock {
    int width = 0;
    int height = 0;
};

bool hasText(const peru::String& text);
// The height and widest line of the text wrapped into the width; 0 x 0 for
// an empty text.
TextBlock measureWrapped(IFontInfo* font, const peru::String& text, int width);
void drawWrapped(peru::gui::IDraw* draw, IFontInfo* font, const peru::CRect& rect, const peru::String& text);
// Takes the font variant's colour, opacity and font into the drawing.
void useFont(peru::gui::IDraw* draw, IFontInfo* font);

}  // namespace diravazozo5::vmenu
