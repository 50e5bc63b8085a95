#pragma once
// An animation as a whole, shared by any number of players, each with its
// own state.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/CSize.h"
#include "peru/gui/IAnimationState.h"

namespace peru::gui {

class IAnimation : public virtual IBase {
public:
    virtual CSize getSize() = 0;
    virtual bool isOpaque() = 0;
    // A new state at the first frame.
    virtual P<IAnimationState> createState() = 0;
};

}  // namespace peru::gui
