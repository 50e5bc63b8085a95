/*
 * Adapts the base paintMasterPart to a window. GetWindowRect gives screen coordinates, which
 * become left, top, width and height. A null master returns false without touching the drawing.
 */
#include "masterPart.h"

#include <win32/winuser.h>

#include "diravazozo5/drawingFunctions.h"

namespace diravazozo5::hmenu {

bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, HWND window) {
    if (!master) return false;
    RECT rect;
    GetWindowRect(window, &rect);
    return diravazozo5::paintMasterPart(master, draw, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace diravazozo5::hmenu
