#pragma once
// One player of an MNG animation: the animation and the libmng display that
// shows its current frame.

#include "peru/CObject.h"
#include "peru/gui/IAnimationState.h"
#include "peru/gui/format/mng/CMNGAnimation.h"
#include "peru/gui/format/mng/CMNGAnimationContext.h"

namespace peru::gui::format::mng {

class CMNGAnimationState : public CObject, public virtual IAnimationState {
public:
    explicit CMNGAnimationState(CMNGAnimation* animation);

    P<IAnimation> getAnimation() override;
    void reset() override;
    bool advance() override;
    int64_t getDelay() override;
    bool draw(IDraw* target, const CPoint& position, const CRect* part, bool flag) override;
    P<IImage> getImage() override;

    const P<CMNGAnimationContext>& getContext() const { return m_context; }

private:
    P<CMNGAnimation> m_animation;
    P<CMNGAnimationContext> m_context;
};

}  // namespace peru::gui::format::mng
