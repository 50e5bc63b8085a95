#pragma once
// The native side of a frame window, implemented by the platform's controls.
// On a close request it asks every listener's onCloseRequest, last first,
// and keeps the window open at the first false; otherwise it calls every
// listener's onClose, last first, and lets the native window be destroyed,
// after which it hands the close action to the system object.

#include "peru/gui/ICoreWindow.h"

namespace peru {
class IAction;
}

namespace peru::gui {

class IFrameWindowListener;
class IShapeMask;

class ICoreFrameWindow : public virtual ICoreWindow {
public:
    // Resizable adds the sizing border and maximize button.
    virtual void setResizable(bool resizable) = 0;
    virtual void setAlwaysOnTop(bool alwaysOnTop) = 0;
    // The native window's region is made from the mask's rectangles.
    virtual void setShape(const P<IShapeMask>& shape) = 0;
    virtual void setOpacity(double opacity) = 0;
    virtual void setCloseAction(const P<IAction>& action) = 0;
    virtual P<IAction> getCloseAction() = 0;
    virtual void addFrameWindowListener(IFrameWindowListener* listener) = 0;
    virtual void addOwnedFrameWindowListener(IFrameWindowListener* listener) = 0;
    virtual bool removeFrameWindowListener(IFrameWindowListener* listener) = 0;
    // Centres the frame on the screen's work area through its setPosition.
    virtual void centerOnScreen() = 0;
    // Shows the native window maximized or restored when the frame is shown,
    // else only stores the flag.
    virtual void setMaximized(bool maximized) = 0;
    virtual bool isMaximized() = 0;
    // The last rectangle the native window had while not maximized.
    virtual CRect getRestoreRect() = 0;
};

}  // namespace peru::gui
