#pragma once
// A frame window that can be shown modally: showModal shows it, runs the
// native modal loop until endModal and answers the loop's result.

#include "peru/gui/IFrameWindow.h"

namespace peru::gui {

class IModalFrameWindow : public virtual IFrameWindow {
public:
    // The result of the loop when the user closes the window.
    virtual void setCloseResult(int result) = 0;
    virtual int getCloseResult() const = 0;
    // 0 at once without a native window.
    virtual int showModal() = 0;
    // Ends the loop with the result; nothing without a native window.
    virtual void endModal(int result) = 0;
};

}  // namespace peru::gui
