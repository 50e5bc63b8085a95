#pragma once
// Draws the part of the master background that lies behind a window, at the
// drawing's origin, unscaled and clipped to the picture (the base's
// paintMasterPart for the window's rectangle on the screen).

#include <win32/types.h>

#include "diravazozo5/IMasterBackground.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5::hmenu {

// The part behind the window's rectangle on the screen.
bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, HWND window);

} // namespace diravazozo5::hmenu
