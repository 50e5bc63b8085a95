#pragma once
// The handler of a virtual window: a child window without a native window of
// its own, drawn by its host and given its input through it. Positions in
// the events are relative to the virtual window.

#include "peru/IBase.h"
#include "peru/gui/CPoint.h"

namespace peru::gui {

class IDraw;
class IFileDropEvent;
class IKeyEvent;
class IMouseButtonEvent;
class IMouseCrossEvent;
class IMouseDragEvent;
class IMouseMoveEvent;

class IVirtualWindow : public virtual IBase {
public:
    // The drawing origin is the window's top-left corner and clipping is
    // limited to its rectangle.
    virtual void paint(IDraw* draw) = 0;
    // Whether the point, in host coordinates, belongs to the window.
    virtual bool hitTest(const CPoint& point) = 0;
    virtual void onKey(IKeyEvent* event) = 0;
    virtual void onMouseMove(IMouseMoveEvent* event) = 0;
    virtual void onMouseButton(IMouseButtonEvent* event) = 0;
    virtual void onMouseCross(IMouseCrossEvent* event) = 0;
    virtual void onDragStart(IMouseDragEvent* event) = 0;
    virtual void onDragMove(IMouseDragEvent* event) = 0;
    virtual void onDragEnd(IMouseDragEvent* event, bool cancelled) = 0;
    virtual void onFileDrop(IFileDropEvent* event) = 0;
    virtual void onFocusChanged(bool focused) = 0;
};

}  // namespace peru::gui
