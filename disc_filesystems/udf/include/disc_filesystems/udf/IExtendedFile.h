#pragma once

// A writable file whose entry is an Extended File Entry.

#include "disc_filesystems/udf/IFile.h"

namespace fs::udf {

class IExtendedFile : public IFile {
public:
    virtual void setCreationTime(const Timestamp& time) = 0;
};

}  // namespace fs::udf
