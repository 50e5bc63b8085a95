#pragma once
// Told when a window gains or loses the input focus; the window's hasFocus
// gives the new state.

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;

class IWindowFocusListener : public virtual IBase {
public:
    virtual void onFocusChanged(IWindow* window) = 0;
};

}  // namespace peru::gui
