#pragma once
// Decides whether a frame window may close and is told when it closes.

#include "peru/IBase.h"

namespace peru::gui {

class IFrameWindow;

class IFrameWindowListener : public virtual IBase {
public:
    // True allows the window to close.
    virtual bool onCloseRequest(IFrameWindow* window) = 0;
    virtual void onClose(IFrameWindow* window) = 0;
};

}  // namespace peru::gui
