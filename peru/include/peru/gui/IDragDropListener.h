#pragma once
// The receiver of drags over a window, of the platform's controls; a window
// stores it (frail or strong) and hands it to its core window.

#include "peru/IBase.h"

namespace peru::gui {

class IDragDropListener : public virtual IBase {};

}  // namespace peru::gui
