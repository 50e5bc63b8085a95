#pragma once
// A still image played as an animation of one frame; each player has its own
// CState.

#include "peru/CObject.h"
#include "peru/gui/IAnimation.h"
#include "peru/gui/IImage.h"

namespace peru::gui {

class CImageAnimation : public CObject, public virtual IAnimation {
public:
    class CState : public CObject, public virtual IAnimationState {
    public:
        CState(IAnimation* animation, IImage* image);

        P<IAnimation> getAnimation() override;
        void reset() override;
        // True once after creation or reset, false afterwards.
        bool advance() override;
        int64_t getDelay() override { return -1; }
        bool draw(IDraw* target, const CPoint& position, const CRect* part, bool flag) override;
        P<IImage> getImage() override;

    private:
        P<IAnimation> m_animation;
        P<IImage> m_image;
        bool m_advanced = false;
    };

    // A null image is accepted and stored.
    explicit CImageAnimation(IImage* image);

    CSize getSize() override;
    bool isOpaque() override;
    P<IAnimationState> createState() override;

private:
    P<IImage> m_image;
};

}  // namespace peru::gui
