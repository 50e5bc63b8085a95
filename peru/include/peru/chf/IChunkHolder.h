#pragma once
// What an open chunk knows of the container that opened it.

#include "peru/chf/IChunkSpaceListener.h"

namespace chf {

class CChunkStream;

class IChunkHolder : public virtual IChunkSpaceListener {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // Removes the child from the holder's list of open chunks.
    virtual void childClosed(CChunkStream* child) = 0;
};

} // namespace chf
