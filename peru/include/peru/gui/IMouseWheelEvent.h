#pragma once
// Input event: the wheel turned. The delta is in notches, positive away from
// the user; the window system makes only wheel kind 0.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru::gui {

class IMouseWheelEvent : public virtual IEvent {
public:
    virtual double getDelta() const = 0;
    virtual int getWheelKind() const = 0;
    virtual CPoint getPosition() const = 0;
};

}  // namespace peru::gui
