#pragma once
// Draws the part of the master background that lies behind a window, at the
// drawing's origin, unscaled and clipped to the picture.

#include <win32/types.h>

#include "diravazozo5/IMasterBackground.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5::hmenu {

// The part behind the screen rectangle (x, y, width, height); false when
// there is no master background or no picture.
bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width, int height);
// The part behind the window's rectangle on the screen.
bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, HWND window);

} // namespace diravazozo5::hmenu
