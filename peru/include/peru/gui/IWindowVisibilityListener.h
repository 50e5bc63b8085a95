#pragma once
// Told when a window's visibility flag changed.

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;

class IWindowVisibilityListener : public virtual IBase {
public:
    virtual void onVisibilityChanged(IWindow* window) = 0;
};

}  // namespace peru::gui
