/*
 * Shows one still image as a single-frame animation. createState gives each state the image,
 * advance succeeds once per reset, and draw passes the image to the target.
 */
#include "peru/gui/CImageAnimation.h"

#include "peru/createObject.h"
#include "peru/gui/IDraw.h"

namespace peru::gui {

CImageAnimation::CImageAnimation(IImage* image) : m_image(image) {}

// Without an image, the size is 0 x 0 and isOpaque is false.
CSize CImageAnimation::getSize() { return m_image ? m_image->getSize() : CSize(0, 0); }

bool CImageAnimation::isOpaque() { return m_image && m_image->isOpaque(); }

P<IAnimationState> CImageAnimation::createState() {
    return createObject<CState>(__FILE__, __LINE__, this, m_image.get());
}

CImageAnimation::CState::CState(IAnimation* animation, IImage* image)
    : m_animation(animation), m_image(image) {}

P<IAnimation> CImageAnimation::CState::getAnimation() { return m_animation; }

void CImageAnimation::CState::reset() { m_advanced = false; }

bool CImageAnimation::CState::advance() {
    // Returns true on the first call only; reset makes it succeed again.
    if (m_advanced) return false;
    m_advanced = true;
    return true;
}

bool CImageAnimation::CState::draw(IDraw* target, const CPoint& position, const CRect* part,
                                   bool flag) {
    // Without a picture there is nothing to hand to the target.
    if (!target || !m_image) return false;
    return target->drawImage(position, m_image.get(), part, flag);
}

P<IImage> CImageAnimation::CState::getImage() { return m_image; }

}  // namespace peru::gui
