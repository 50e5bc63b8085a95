#pragma once
// Told of bytes inserted into or removed from the stream that all open chunks
// of one file share, so that every open chunk keeps its offsets right.
// source is the chunk that reports a change upward, null when a parent passes
// it down.

#include <cstdint>

#include "peru/chf/IInterface.h"

namespace chf {

class IChunkSpaceListener : public virtual IInterface {
public:
    // count bytes were inserted at the absolute stream offset at.
    virtual void spaceInserted(IChunkSpaceListener* source, int64_t at, int64_t count) = 0;
    // count bytes were removed at the absolute stream offset at.
    virtual void spaceRemoved(IChunkSpaceListener* source, int64_t at, int64_t count) = 0;
};

} // namespace chf
