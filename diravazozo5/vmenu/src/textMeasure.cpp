/*
 * Each helper builds a CTextTools per call, with the font variant's line spacing. Measuring uses a
 * throwaway 1 x 1 surface, and drawing uses the target drawing.
 */
#include "textMeasure.h"

#include "diravazozo5/CDIBDrawEx.h"
#include "peru/createObject.h"
#include "peru/gui/CTextTools.h"

namespace diravazozo5::vmenu {

// The null check comes first, so a null string is never asked whether it is empty.
bool hasText(const peru::String& text) { return !text.get()->isNull() && !text->isEmpty(); }

TextBlock measureWrapped(IFontInfo* font, const peru::String& text, int width) {
    if (!hasText(text)) return {};
    // This surface exists only to carry the font into the measurement.
    auto scratch = peru::createObject<CDIBDrawEx>(__FILE__, __LINE__, peru::gui::CSize(1, 1));
    scratch->setFont(font->getFont().get());
    auto tools = peru::createObject<peru::gui::CTextTools>(__FILE__, __LINE__, scratch.get());
    TextBlock block;
    tools->measure(text, nullptr, width, &block.width, font->getLineSpacing(), &block.height);
    return block;
}

void useFont(peru::gui::IDraw* draw, IFontInfo* font) {
    draw->setOpacity(font->getOpacity());
    draw->setColor(font->getColor());
    draw->setFont(font->getFont().get());
}

void drawWrapped(peru::gui::IDraw* draw, IFontInfo* font, const peru::CRect& rect, const peru::String& text) {
    useFont(draw, font);
    auto tools = peru::createObject<peru::gui::CTextTools>(__FILE__, __LINE__, draw);
    tools->drawText(draw, rect, text, nullptr, font->getLineSpacing(), 0.0, 0.0, false);
}

}  // namespace diravazozo5::vmenu
