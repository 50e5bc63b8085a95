#pragma once
// Told by a window's core window about mouse-button presses and releases.

#include "peru/IBase.h"

namespace peru::gui {

class IMouseButtonEvent;

class IMouseButtonListener : public virtual IBase {
public:
    virtual void onMouseButton(IMouseButtonEvent* event) = 0;
};

}  // namespace peru::gui
