#pragma once
// One stored run of bytes of a fixed size: what the object swapper keeps of
// an object while it is swapped out.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class ISwapStorageBlock : public virtual IBase {
public:
    virtual int64_t getSize() = 0;
    // The bytes the storage takes for the block: the size.
    virtual int64_t getStorageSize() = 0;
    // Reads the stored bytes back (exactly getSize bytes) into data.
    virtual void load(void* data) = 0;
    // Writes getSize bytes from data to the storage.
    virtual void store(const void* data) = 0;
};

} // namespace peru
