#pragma once
// Input event: a mouse button was pressed (type 0), released (1), clicked (2)
// or double-clicked (3). Buttons: 0 left, 1 right, 2 middle, 3 and 4 the extra
// buttons. Positions are in the client coordinates of the window the event is
// reported for.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru::gui {

class IMouseButtonEvent : public virtual IEvent {
public:
    virtual int getType() const = 0;
    virtual int getButton() const = 0;
    virtual CPoint getPosition() const = 0;
};

}  // namespace peru::gui
