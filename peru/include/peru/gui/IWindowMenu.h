#pragma once
// A window's menu of the menu model: the window attaches itself, realizes and
// unrealizes the menu with itself and hands it to its core window, which asks
// it for the native menu.

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;

class IWindowMenu : public virtual IBase {
public:
    virtual void attach(IWindow* window) = 0;
    virtual void detach(IWindow* window) = 0;
    virtual void realize() = 0;
    virtual void unrealize() = 0;
};

}  // namespace peru::gui
