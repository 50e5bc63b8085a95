#pragma once
// Input event: files were dropped from the shell at a position, (-1, -1)
// when the system cannot tell the drop point.

#include "peru/IEvent.h"
#include "peru/gui/CPoint.h"

namespace peru {
class IEnum;
}

namespace peru::gui {

class IFileDropEvent : public virtual IEvent {
public:
    virtual CPoint getPosition() const = 0;
    // The dropped files' URIs (IURI) in order, each with a new reference.
    virtual P<IEnum> getFileURIs() const = 0;
};

}  // namespace peru::gui
