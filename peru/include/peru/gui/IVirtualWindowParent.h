#pragma once
// Hosts virtual windows inside one realized window: each child window of the
// host registers with a handler and the events it wants, and the parent
// passes those events on, translated into the child's coordinates.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/CRect.h"
#include "peru/gui/CSize.h"

namespace peru::gui {

class IFont;
class IMouseCursor;
class IVirtualWindow;
class IWindow;

class IVirtualWindowParent : public virtual IBase {
public:
    // The event kinds a virtual window can ask for (bits of an int).
    static constexpr int MOUSE_MOVES = 0x01;
    static constexpr int MOUSE_BUTTONS = 0x02;
    static constexpr int MOUSE_CROSSINGS = 0x04;
    static constexpr int DRAGS = 0x08;
    static constexpr int FILE_DROPS = 0x10;
    static constexpr int FOCUS_CHANGES = 0x20;
    static constexpr int ALL_EVENTS = 0x3F;

    // The handler identifies the record. Registering a handler again with
    // the same window changes only its events; with another window the
    // record moves to that window.
    virtual void addVirtualWindow(IWindow* window, IVirtualWindow* handler, int events) = 0;
    virtual void removeVirtualWindow(IVirtualWindow* handler) = 0;
    virtual void setVirtualWindowEvents(IVirtualWindow* handler, int events) = 0;
    virtual void setFocusedVirtualWindow(IVirtualWindow* handler) = 0;
    virtual void setMouseCursor(const P<IMouseCursor>& cursor) = 0;
    virtual void setToolTip(const String& text) = 0;
    // part is in the virtual window's coordinates, null for all of it; false
    // when the handler is not registered.
    virtual bool repaintVirtualWindow(IVirtualWindow* handler, const CRect* part) = 0;
    virtual bool invalidateVirtualWindow(IVirtualWindow* handler, const CRect* part) = 0;
    virtual void updateVirtualWindow(IVirtualWindow* handler) = 0;
    virtual void raiseVirtualWindow(IVirtualWindow* handler) = 0;
    // Invalidates the given rectangles of the host, in host coordinates.
    virtual void invalidateHostRects(IVirtualWindow* handler, const CRect* first,
                                     const CRect* second) = 0;
    // The host's measureText; 0 by 0 without a host.
    virtual CSize measureText(const String& text, IFont* font) = 0;
};

}  // namespace peru::gui
