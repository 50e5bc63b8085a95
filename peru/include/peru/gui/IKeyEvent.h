#pragma once
// Input event: a key went down (type 0) or up (type 1). The key code is the
// framework's, from the keyboard manager.

#include "peru/IEvent.h"

namespace peru::gui {

class IKeyEvent : public virtual IEvent {
public:
    virtual int getType() const = 0;
    virtual int getKeyCode() const = 0;
};

}  // namespace peru::gui
