#pragma once
// An output stream that tells listeners about every write.

#include "peru/IOutStream.h"
#include "peru/IOutStreamListener.h"
#include "peru/P.h"

namespace peru {

class IObservableOutStream : public virtual IOutStream {
public:
    // The stream keeps the listener alive until it is removed.
    virtual void addListener(const P<IOutStreamListener>& listener) = 0;
    // The stream holds no reference: the listener removes itself before it goes.
    virtual void addListener(IOutStreamListener* listener) = 0;
    virtual void removeListener(IOutStreamListener* listener) = 0;
};

} // namespace peru
