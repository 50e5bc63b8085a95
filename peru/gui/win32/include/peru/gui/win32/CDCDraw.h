#pragma once
// A drawing over a device context the caller keeps (a paint context): the
// context is not deleted with the drawing.

#include "peru/gui/win32/CDCDrawBase.h"

namespace peru::gui::win32 {

class CDCDraw : public CDCDrawBase {
public:
    // window: the window the context belongs to, or null; owned: whether the
    // drawing deletes the context.
    CDCDraw(HDC dc, HWND window, bool owned);
};

}  // namespace peru::gui::win32
