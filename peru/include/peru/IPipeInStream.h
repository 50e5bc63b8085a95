#pragma once
// The reading side of a pipe connection as a framework stream.

#include <cstdint>

#include "peru/IInStream.h"
#include "peru/IThread.h"
#include "peru/P.h"

namespace peru {

class IPipeInStream : public virtual IInStream {
public:
    // Meant to stop a read blocked in the given thread; pipe reads cannot be
    // cancelled here, so it does nothing.
    virtual void abortRead(P<IThread> thread) = 0;
    // Bytes left in the current message.
    virtual int32_t getAvailable() = 0;
};

} // namespace peru
