#pragma once
// Makes the storage blocks that swapped-out objects live in.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/ISwapStorageBlock.h"
#include "peru/P.h"

namespace peru {

class ISwapStorageManager : public virtual IBase {
public:
    // A block of the size; nothing is stored yet. A negative size raises
    // CInvalidArgError.
    virtual P<ISwapStorageBlock> createBlock(int32_t size) = 0;
};

} // namespace peru
