#pragma once
// Told by a window's core window about drags: start, moves and end. The end
// is cancelled when the window lost the mouse capture.

#include "peru/IBase.h"

namespace peru::gui {

class IMouseDragEvent;

class IMouseDragListener : public virtual IBase {
public:
    virtual void onDragStart(IMouseDragEvent* event) = 0;
    virtual void onDragMove(IMouseDragEvent* event) = 0;
    virtual void onDragEnd(IMouseDragEvent* event, bool cancelled) = 0;
};

}  // namespace peru::gui
