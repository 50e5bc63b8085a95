#pragma once
// Changes a window's computed size hint of one kind in place.

#include "peru/IBase.h"

namespace peru::gui {

class IWindow;
struct CSizeHint;

class ISizeHintAdjuster : public virtual IBase {
public:
    virtual void adjustSizeHint(IWindow* window, CSizeHint& hint) = 0;
};

}  // namespace peru::gui
