#pragma once
// Input event: a drag with a button held. The start position is where the
// button went down; buttons as in button events. Positions are in the client
// coordinates of the window the event is reported for.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru::gui {

class IMouseDragEvent : public virtual IEvent {
public:
    virtual CPoint getStartPosition() const = 0;
    virtual CPoint getPosition() const = 0;
    virtual int getButton() const = 0;
};

}  // namespace peru::gui
