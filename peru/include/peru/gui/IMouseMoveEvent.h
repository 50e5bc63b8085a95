#pragma once
// Input event: the pointer moved without a drag. Positions are in the client
// coordinates of the window the event is reported for.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru::gui {

class IMouseMoveEvent : public virtual IEvent {
public:
    virtual CPoint getPosition() const = 0;
};

}  // namespace peru::gui
