#pragma once
// A remembered position of a resettable stream. Valid until discard is
// called or its last reference goes.

#include "peru/IBase.h"

namespace peru {

class IStreamMarker : public virtual IBase {
public:
    // Gives back what the stream keeps for this marker; the marker is not
    // used afterwards.
    virtual void discard() = 0;
};

} // namespace peru
