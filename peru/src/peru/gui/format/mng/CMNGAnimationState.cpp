/*
 * A playback cursor over a CMNGAnimation: it holds a context from obtainContext, forwards advance
 * to it and draws that context's current canvas.
 */
#include "peru/gui/format/mng/CMNGAnimationState.h"

#include "peru/gui/IDraw.h"

namespace peru::gui::format::mng {

CMNGAnimationState::CMNGAnimationState(CMNGAnimation* animation)
    : m_animation(animation), m_context(animation->obtainContext()) {}

P<IAnimation> CMNGAnimationState::getAnimation() { return m_animation; }

// Restarts from the first frame; for a still image this returns the shared context again.
void CMNGAnimationState::reset() { m_context = m_animation->obtainContext(); }

bool CMNGAnimationState::advance() { return m_context->advance(); }

int64_t CMNGAnimationState::getDelay() {
    // -1 means no wait is pending, as for a still image.
    if (m_context->getTarget() == m_context->getNow()) return -1;
    return m_context->getTarget() - m_context->getNow();
}

bool CMNGAnimationState::draw(IDraw* target, const CPoint& position, const CRect* part, bool flag) {
    P<IRGBAImage> canvas = m_context->getImage();
    // Without a target or a frame there is nothing to draw.
    if (!target || !canvas) return false;
    return target->drawImage(position, canvas.get(), part, flag);
}

P<IImage> CMNGAnimationState::getImage() { return m_context->getImage(); }

}  // namespace peru::gui::format::mng
