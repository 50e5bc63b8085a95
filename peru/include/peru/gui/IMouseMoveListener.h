#pragma once
// Told by a window's core window when the pointer moves over it.

#include "peru/IBase.h"

namespace peru::gui {

class IMouseMoveEvent;

class IMouseMoveListener : public virtual IBase {
public:
    virtual void onMouseMove(IMouseMoveEvent* event) = 0;
};

}  // namespace peru::gui
