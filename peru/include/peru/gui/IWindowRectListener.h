#pragma once
// Told when a window's rectangle was set.

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;

class IWindowRectListener : public virtual IBase {
public:
    virtual void onRectChanged(IWindow* window) = 0;
};

}  // namespace peru::gui
