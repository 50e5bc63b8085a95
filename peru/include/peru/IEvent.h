#pragma once
// An event told to listeners: a small value object that names its source.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IEvent : public virtual IBase {
public:
    // The object the event is about, with a new reference; may be null.
    virtual P<IBase> getSource() const = 0;
};

}  // namespace peru
