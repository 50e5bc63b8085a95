#pragma once
// Told by a window's core window when the pointer enters or leaves it.

#include "peru/IBase.h"

namespace peru::gui {

class IMouseCrossEvent;

class IMouseCrossListener : public virtual IBase {
public:
    virtual void onMouseCross(IMouseCrossEvent* event) = 0;
};

}  // namespace peru::gui
