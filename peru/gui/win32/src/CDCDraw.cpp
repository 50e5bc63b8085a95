/*
 * Attaches the given context at construction; owned decides deletion.
 */
#include "peru/gui/win32/CDCDraw.h"

namespace peru::gui::win32 {

CDCDraw::CDCDraw(HDC dc, HWND, bool owned) { attach(dc, owned); }

}  // namespace peru::gui::win32
