/*
 * Implements the shared text helpers. measureWrapped lays text out on a throwaway surface that
 * only carries the font. drawWrappedText draws into the caller's drawing inside a DrawingState.
 * inset only shifts and shrinks, so margins larger than the rectangle give a negative width or
 * height.
 */
#include "itemDrawing.h"

#include "diravazozo5/CDIBDrawEx.h"
#include "drawingState.h"
#include "hmenuText.h"
#include "peru/gui/CTextTools.h"

namespace diravazozo5::hmenu {

peru::gui::CRect inset(const peru::gui::CRect& rect, const Margins& margins) {
    return peru::gui::CRect(rect.x + margins.left, rect.y + margins.top, rect.width - margins.left - margins.right,
                            rect.height - margins.top - margins.bottom);
}

TextBlock measureWrapped(IFontInfo* font, const peru::String& text, int width) {
    TextBlock block;
    if (!font || isEmpty(text)) return block;
    // The text tools need a drawing that holds the font, and nothing is drawn here, so a 1 x 1 DIB
    // is enough; the results go straight into block.
    peru::P<CDIBDrawEx> scratch(new CDIBDrawEx(peru::gui::CSize(1, 1)), peru::adoptRef);
    scratch->setFont(font->getFont());
    peru::P<peru::gui::CTextTools> tools(new peru::gui::CTextTools(scratch), peru::adoptRef);
    tools->measure(text, nullptr, width, &block.width, 1.0, &block.height);
    return block;
}

void drawWrappedText(peru::gui::IDraw* draw, IFontInfo* font, const peru::gui::CRect& rect, const peru::String& text,
                     double opacityFactor, peru::gui::IFont* realFont) {
    // Returns before the DrawingState exists, so with no font or no text the drawing is neither
    // saved nor restored.
    if (!font || isEmpty(text)) return;
    DrawingState state(draw);
    // Multiplies instead of setting. A drawing already at 0.5, with font opacity 0.8 and factor 1,
    // draws the text at 0.4.
    state.multiplyOpacity(font->getOpacity() * opacityFactor);
    state.setColor(font->getColor());
    peru::P<peru::gui::IFont> chosen = realFont ? peru::P<peru::gui::IFont>(realFont) : font->getFont();
    draw->setFont(chosen);
    // The tools are built on the same drawing they draw into, so they see the font just set.
    peru::P<peru::gui::CTextTools> tools(new peru::gui::CTextTools(draw), peru::adoptRef);
    tools->drawText(draw, rect, text, nullptr, font->getLineSpacing(), 0.0, 0.0, false);
}

} // namespace diravazozo5::hmenu
