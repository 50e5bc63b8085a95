#pragma once
// Any pixel format. Code that needs the channel layout casts to
// IRGBAPixelFormat.

#include "peru/IBase.h"

namespace peru::gui {

class IPixelFormat : public virtual IBase {};

}  // namespace peru::gui
