#pragma once
// A mouse cursor of the platform's controls; a window stores it and hands it
// to its core window.

#include "peru/IBase.h"

namespace peru::gui {

class IMouseCursor : public virtual IBase {};

}  // namespace peru::gui
