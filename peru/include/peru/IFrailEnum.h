#pragma once
// Enumeration of a listener list. Each element comes as a PFrail that holds a
// reference only when the list holds its listener with one.

#include "peru/IBase.h"
#include "peru/PFrail.h"

namespace peru {

class IFrailEnum : public virtual IBase {
public:
    virtual bool hasMoreElements() = 0;
    // The number of entries in the list now.
    virtual int getCount() = 0;
    // The next entry; throws CEndOfEnumError past the end.
    virtual PFrail<IBase> next() = 0;
    virtual void reset() = 0;
};

} // namespace peru
