#pragma once
// Told when a window got its core window and is on screen (linked), and
// when it is about to lose it (unlinked).

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;

class IWindowDisplayLinkListener : public virtual IBase {
public:
    virtual void onLinked(IWindow* window) = 0;
    virtual void onUnlinked(IWindow* window) = 0;
};

}  // namespace peru::gui
