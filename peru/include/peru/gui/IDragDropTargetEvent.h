#pragma once
// Input event: an OLE-style drag over the window. One event lives from the
// drag entering the window until it leaves or drops. Drop effects: 0 none,
// 1 copy, 2 move, 4 link.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru {
class IMultiFormatData;
}

namespace peru::gui {

class IDragDropTargetEvent : public virtual IEvent {
public:
    // The dragged data with a new reference.
    virtual P<IMultiFormatData> getData() const = 0;
    virtual CPoint getPosition() const = 0;
    virtual int getDropEffect() const = 0;
};

}  // namespace peru::gui
