#pragma once
// The native side of a modal frame window: the modal loop. At the outermost
// level runModal disables the owner while the loop runs and re-enables and
// focuses it afterwards; nested runs are counted. A close request allowed
// while no end was asked for ends the loop with the close result.

#include "peru/gui/ICoreFrameWindow.h"

namespace peru::gui {

class ICoreModalFrameWindow : public virtual ICoreFrameWindow {
public:
    virtual void setCloseResult(int result) = 0;
    // Processes the system's messages until endModal; answers its result.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};

}  // namespace peru::gui
