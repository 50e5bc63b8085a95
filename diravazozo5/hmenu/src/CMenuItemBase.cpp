/*
 * Holds the id, the disabled and visible flags and the highlight image and count that menu items
 * share, and draws the highlight count as a badge.
 */
#include "diravazozo5/hmenu/CMenuItemBase.h"

#include "drawingState.h"
#include "peru/numberConversion.h"

namespace diravazozo5::hmenu {

CMenuItemBase::CMenuItemBase(IHMenuApp* app, int id) : m_app(app), m_id(id) {}

int CMenuItemBase::getId() { return m_id; }
bool CMenuItemBase::isDisabled() { return m_disabled; }
void CMenuItemBase::setDisabled(bool on) { m_disabled = on; }
bool CMenuItemBase::isVisible() { return m_visible; }
void CMenuItemBase::setVisible(bool on) { m_visible = on; }
void CMenuItemBase::setHighlightImage(IAutoScalingImage* image) { m_highlightImage = image; }
void CMenuItemBase::setHighlightCount(int count) { m_highlightCount = count; }
int CMenuItemBase::getHighlightCount() { return m_highlightCount; }

// Draws only when the count is positive and both a badge image and a font exist. The count is read
// through getHighlightCount(), which CMainMenuItem also defines to return its panel's total.
// Opacity is multiplied by the font's opacity times factor before the image and the number are
// drawn.
void CMenuItemBase::paintHighlight(peru::gui::IDraw* draw, const peru::gui::CRect& rect, IFontInfo* font,
                                   double factor) {
    const int count = getHighlightCount();
    if (count <= 0 || !m_highlightImage || !font) return;
    DrawingState state(draw);
    state.multiplyOpacity(font->getOpacity() * factor);
    peru::P<peru::gui::IImage> badge =
        m_highlightImage->getImage(rect.width, rect.height);
    if (badge) draw->drawImageScaled(rect, badge, nullptr, true);
    state.setColor(font->getColor());
    draw->setFont(font->getFont());
    draw->drawTextAligned(rect, peru::intToString(count), 0.4, 0.4, false);
}

} // namespace diravazozo5::hmenu
