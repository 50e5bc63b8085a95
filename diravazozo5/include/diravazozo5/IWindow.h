#pragma once
// Every window of the navigation menu: its module instance, where it lies on
// the screen, the height it needs for a width and whether the cursor is in it.

#include <win32/types.h>

#include "peru/IBase.h"

namespace diravazozo5 {

class IWindow : public virtual peru::IBase {
public:
    virtual HINSTANCE getInstance() = 0;
    // The window rectangle in screen coordinates moved by the offset.
    virtual void getWindowRectOffset(RECT& rect, POINT offset) = 0;
    virtual void getWindowRect(RECT& rect) = 0;
    // The height the window needs at this width; the width it needs goes to
    // outWidth when that is not null.
    virtual int measureHeight(int width, int* outWidth) = 0;
    // The cursor lies strictly inside the window rectangle.
    virtual bool isCursorInside() = 0;
};

}  // namespace diravazozo5
