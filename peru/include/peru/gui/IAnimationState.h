#pragma once
// One playback position in an animation.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/CRect.h"
#include "peru/gui/IImage.h"

namespace peru::gui {

class IAnimation;
class IDraw;

class IAnimationState : public virtual IBase {
public:
    virtual P<IAnimation> getAnimation() = 0;
    // Back to the first frame.
    virtual void reset() = 0;
    // Moves to the next frame; false when none follows.
    virtual bool advance() = 0;
    // Milliseconds the current frame stays; -1 when no further frame comes.
    virtual int64_t getDelay() = 0;
    // Draws the current frame (or its part) with its top-left at position.
    virtual bool draw(IDraw* target, const CPoint& position, const CRect* part, bool flag) = 0;
    // The current frame; null when none has been rendered.
    virtual P<IImage> getImage() = 0;
};

}  // namespace peru::gui
