#pragma once
// Makes core modal frame windows; registered in the window system under
// CORE_MODAL_FRAME_WINDOW_FACTORY. It always makes a new native window.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {
class CValueList;
}

namespace peru::gui {

class ICoreModalFrameWindow;
class IModalFrameWindow;

class ICoreModalFrameWindowFactory : public virtual IBase {
public:
    // options may be null.
    virtual P<ICoreModalFrameWindow> create(IModalFrameWindow* window,
                                            const P<CValueList>& options) = 0;
};

}  // namespace peru::gui
