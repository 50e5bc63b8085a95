#pragma once
// An entry of an archive: a file object with its compressed size and comment.
#include <cstdint>
#include "peru/IFileObject.h"
#include "peru/String.h"

namespace peru::archive {

class IArchiveFileObject : public virtual IFileObject {
public:
    // -1 while the entry has not been compressed.
    virtual int64_t getCompressedSize() = 0;
    virtual String getComment() = 0;
};

} // namespace peru::archive
