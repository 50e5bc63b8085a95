#pragma once
// A saved state (clipping and origin) of a drawing target, to be restored
// with the target's restoreState.

#include "peru/IBase.h"

namespace peru::gui {

class IDrawState : public virtual IBase {};

}  // namespace peru::gui
