#pragma once
// An input-and-output stream that can move to any position.

#include <cstdint>

#include "peru/IResetableIOStream.h"

namespace peru {

class ISeekableIOStream : public virtual IResetableIOStream {
public:
    // Positions outside what the stream holds raise CInvalidArgError.
    virtual void seekFromBegin(int64_t position) = 0;
    // seekFromBegin(getSize() + offset); offsets are zero or negative.
    virtual void seekFromEnd(int64_t offset) = 0;
    // seekFromBegin(getPosition() + offset).
    virtual void seekRelative(int64_t offset) = 0;
};

} // namespace peru
