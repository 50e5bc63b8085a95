#pragma once
// An input stream that can return to a remembered position.

#include "peru/IInStream.h"
#include "peru/IStreamMarker.h"
#include "peru/P.h"

namespace peru {

class IResetableInStream : public virtual IInStream {
public:
    // Remembers the current position.
    virtual P<IStreamMarker> createMarker() = 0;
    // Makes the remembered position current again. A marker of another
    // stream class raises CCastError.
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

} // namespace peru
