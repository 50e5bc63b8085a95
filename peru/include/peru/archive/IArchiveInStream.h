#pragma once
// The uncompressed data of one archive entry.
#include <cstdint>
#include "peru/IInStream.h"

namespace peru::archive {

class IArchiveInStream : public virtual IInStream {
public:
    virtual int64_t getCompressedSize() = 0;
};

} // namespace peru::archive
