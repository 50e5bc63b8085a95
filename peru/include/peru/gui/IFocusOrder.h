#pragma once
// The focus order of a group of windows: each query takes the window asked
// about and answers another window or null. The core window moves the focus
// with getNext on Tab and getPrevious on Shift and Tab.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru::gui {

class IWindow;

class IFocusOrder : public virtual IBase {
public:
    virtual P<IWindow> getFirst(IWindow* window) = 0;
    virtual P<IWindow> getNext(IWindow* window) = 0;
    virtual P<IWindow> getLast(IWindow* window) = 0;
    virtual P<IWindow> getPrevious(IWindow* window) = 0;
};

}  // namespace peru::gui
