#pragma once

// A writable directory whose entry is an Extended File Entry.

#include "disc_filesystems/udf/IDirectory.h"

namespace fs::udf {

class IExtendedDirectory : public IDirectory {
public:
    virtual void setCreationTime(const Timestamp& time) = 0;
};

}  // namespace fs::udf
