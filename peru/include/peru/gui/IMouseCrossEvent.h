#pragma once
// Input event: the pointer entered (type 0) or left (type 1) the window.

#include "peru/IEvent.h"

namespace peru::gui {

class IMouseCrossEvent : public virtual IEvent {
public:
    virtual int getType() const = 0;
};

}  // namespace peru::gui
