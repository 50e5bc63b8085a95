#pragma once
// A top-level window: a style, a resize switch, an always-on-top switch, an
// opacity, an optional outline shape, a maximized state with a restore
// rectangle, an optional owner, a close action and frame-window listeners.

#include "peru/IFrailEnum.h"
#include "peru/gui/IWindow.h"

namespace peru {
class IAction;
}

namespace peru::gui {

class IFrameWindowListener;
class IShapeMask;

class IFrameWindow : public virtual IWindow {
public:
    virtual void setResizable(bool resizable) = 0;
    virtual bool isResizable() const = 0;
    // A shape also sets the window's size to the shape's.
    virtual void setShape(const P<IShapeMask>& shape) = 0;
    virtual P<IShapeMask> getShape() const = 0;
    // 1.0 is opaque.
    virtual void setOpacity(double opacity) = 0;
    virtual double getOpacity() const = 0;
    virtual void setAlwaysOnTop(bool alwaysOnTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    // 0 is a framed window, any other value a popup without caption.
    virtual int getStyle() const = 0;
    virtual void setMaximized(bool maximized) = 0;
    virtual bool isMaximized() = 0;
    virtual CRect getRestoreRect() = 0;
    // Changing either re-creates the native window.
    virtual void setOwner(const P<IWindow>& owner) = 0;
    virtual void setNativeWindowHandle(int handle) = 0;
    virtual P<IWindow> getOwner() const = 0;
    virtual void setCloseAction(const P<IAction>& action) = 0;
    virtual P<IAction> getCloseAction() const = 0;
    // Not kept alive.
    virtual void addFrameWindowListener(IFrameWindowListener* listener) = 0;
    // Kept alive until removed.
    virtual void addOwnedFrameWindowListener(IFrameWindowListener* listener) = 0;
    virtual bool removeFrameWindowListener(IFrameWindowListener* listener) = 0;
    // A snapshot of the listeners with their owning flags.
    virtual P<IFrailEnum> getFrameWindowListeners() const = 0;
    // Sizes the window to its content, steering width / height towards ratio.
    virtual void fitToContentWithAspectRatio(int kind, double ratio) = 0;
    // Sizes the window to its content; a non-zero width or height of fixed
    // replaces the start of that dimension.
    virtual void fitToContent(int kind, const CSizeHint* fixed) = 0;
    // Null centres on the screen's work area.
    virtual void centerOn(IWindow* window) = 0;
    virtual void centerOnOwner() = 0;
};

}  // namespace peru::gui
