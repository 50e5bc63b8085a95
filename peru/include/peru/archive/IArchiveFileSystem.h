#pragma once
// A read-only file system over the entries of one archive.
#include "peru/CMimeType.h"
#include "peru/IFileSystem.h"

namespace peru::archive {

class IArchiveFileSystem : public virtual IFileSystem {
public:
    virtual CMimeType getMimeType() = 0;
};

} // namespace peru::archive
