#pragma once
// A stream that can move to any position, whatever its direction.

#include <cstdint>

#include "peru/IResetableStream.h"

namespace peru {

class ISeekableStream : public virtual IResetableStream {
public:
    // Positions outside what the stream holds raise CInvalidArgError.
    virtual void seekFromBegin(int64_t position) = 0;
    // seekFromBegin(getSize() + offset); offsets are zero or negative.
    virtual void seekFromEnd(int64_t offset) = 0;
    // seekFromBegin(getPosition() + offset).
    virtual void seekRelative(int64_t offset) = 0;
};

} // namespace peru
