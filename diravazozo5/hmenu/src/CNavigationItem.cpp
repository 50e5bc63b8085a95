/*
 * Implements the previous and next scroll buttons of a submenu panel. Each button draws an
 * optional background and a centred optional icon into its rect minus a margin set, and a hover
 * flag selects their looks. The id is always 0, and the margins and icon size are read from the
 * setting indexes passed to the constructor.
 */
#include "diravazozo5/hmenu/CNavigationItem.h"

#include "diravazozo5/drawingFunctions.h"
#include "itemDrawing.h"

namespace diravazozo5::hmenu {

CNavigationItem::CNavigationItem(IHMenuApp* app, IMainMenuImage* background, IMainMenuImage* icon, int marginsIndex,
                                 int sizeIndex)
    : CSubMenuItemBase(app, 0), m_icon(icon), m_background(background), m_marginsIndex(marginsIndex),
      m_sizeIndex(sizeIndex) {}

// Returns true only when the hot flag flips, which the panel uses to decide whether to repaint.
bool CNavigationItem::updateHover(bool hot, int /*x*/, int /*y*/) {
    const bool changed = hot != m_hot;
    m_hot = hot;
    return changed;
}

peru::P<peru::gui::IImage> CNavigationItem::getIconBitmap(int width, int height, bool enabled) {
    if (!m_icon) return nullptr;
    return m_icon->getImage(width, height, !enabled, m_hot, false, false);
}

peru::P<peru::gui::IImage> CNavigationItem::getBackgroundBitmap(int width, int height, bool enabled) {
    if (!m_background) return nullptr;
    return m_background->getImage(width, height, !enabled, m_hot, false, false);
}

void CNavigationItem::setRect(int x, int y, int width, int height) {
    m_rect = peru::gui::CRect(x, y, width, height);
    prepare();
}

// Caches the icon size; with no icon or no app the width stays 0, and paintButton then skips the
// icon.
void CNavigationItem::prepare() {
    const Size size = m_icon && m_app ? m_app->getSize(m_sizeIndex) : Size();
    m_iconWidth = size.width;
    m_iconHeight = size.height;
}

// The height is the vertical margins plus the icon height, replaced by the background's natural
// height when that is at least as tall: margins 4+4 and a 16-pixel icon give 24, and a 30-pixel
// background makes it 30.
int CNavigationItem::measureHeight(int /*width*/, int* /*outWidth*/) {
    if (!m_app) return 0;
    const Margins margins = m_app->getMargins(m_marginsIndex);
    int height = margins.top + margins.bottom;
    if (m_icon) height += m_app->getSize(m_sizeIndex).height;
    if (!m_background) return height;
    peru::P<peru::gui::IImage> natural =
        getBackgroundBitmap(m_background->getWidth(), m_background->getHeight(), true);
    if (natural && natural->getSize().height >= height) return natural->getSize().height;
    return height;
}

peru::P<IMenuItemBase> CNavigationItem::findItem(int id) {
    if (id != m_id) return nullptr;
    return peru::P<IMenuItemBase>(this);
}

// enabled is chosen by the panel from the scroll direction and selects the disabled images when
// false.
void CNavigationItem::paintButton(peru::gui::IDraw* draw, bool enabled) {
    if (!m_app) return;
    const peru::gui::CRect inner = inset(m_rect, m_app->getMargins(m_marginsIndex));
    if (m_background) {
        peru::P<peru::gui::IImage> background =
            getBackgroundBitmap(m_background->getWidth(), m_background->getHeight(), enabled);
        if (background) drawImage(draw, inner, background, m_background->getMargins());
    }
    if (m_iconWidth <= 0) return;
    peru::P<peru::gui::IImage> icon = getIconBitmap(m_iconWidth, m_iconHeight, enabled);
    if (!icon) return;
    // Centres the icon in the inner rect: an inner width of 40 and an icon width of 16 place it 12
    // pixels in.
    draw->drawImage(peru::gui::CPoint(inner.x + (inner.width - m_iconWidth) / 2,
                                      inner.y + (inner.height - m_iconHeight) / 2),
                    icon, nullptr, true);
}

} // namespace diravazozo5::hmenu
