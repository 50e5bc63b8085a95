#pragma once
// Makes core frame windows; registered in the window system under
// CORE_FRAME_WINDOW_FACTORY. The new core frame window reads the frame's
// style, visibility, owner, switches, opacity, shape, maximized state, close
// action and listeners when it is made. A failed creation raises CError
// "Error creating window.".

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {
class CValueList;
}

namespace peru::gui {

class ICoreFrameWindow;
class IFrameWindow;

class ICoreFrameWindowFactory : public virtual IBase {
public:
    // A new native window; the options "iconURI" and "menuURI" give its
    // icons and its menu. options may be null.
    virtual P<ICoreFrameWindow> create(IFrameWindow* window, const P<CValueList>& options) = 0;
    // Wraps an existing native window.
    virtual P<ICoreFrameWindow> createAround(IFrameWindow* window, int nativeWindowHandle) = 0;
};

}  // namespace peru::gui
