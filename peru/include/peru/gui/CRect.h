#pragma once
// The GUI core's rectangle is the framework's: a position and a size, x to the
// right and y downwards.

#include "peru/CRect.h"

namespace peru::gui {

using peru::CRect;

}  // namespace peru::gui
