/*
 * setRect stores the rectangle in m_slide before calling prepare, so prepare runs with the new
 * rectangle in place. getRect rebuilds a CRect from m_slide's current fields.
 */
#include "diravazozo5/hmenu/CSubMenuItemMoving.h"

namespace diravazozo5::hmenu {

void CSubMenuItemMoving::setRect(int x, int y, int width, int height) {
    m_slide.set(x, y, width, height);
    prepare();
}

peru::gui::CRect CSubMenuItemMoving::getRect() {
    return peru::gui::CRect(m_slide.left, m_slide.top, m_slide.width, m_slide.height);
}

} // namespace diravazozo5::hmenu
