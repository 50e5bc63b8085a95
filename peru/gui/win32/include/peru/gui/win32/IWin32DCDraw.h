#pragma once
// A drawing over a Win32 device context: the drawing interface plus the
// context itself, for callers that mix GDI calls with framework drawing.

#include <win32/types.h>

#include "peru/gui/IDraw.h"

namespace peru::gui::win32 {

class IWin32DCDraw : public virtual IDraw {
public:
    virtual HDC getDC() = 0;
};

}  // namespace peru::gui::win32
