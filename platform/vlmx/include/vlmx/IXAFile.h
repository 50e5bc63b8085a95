#pragma once
#include <cstdint>

#include "vlmx/IFile.h"

namespace vlmx {

// A file of a CD-ROM XA volume.
class IXAFile : public IFile {
public:
    static constexpr int32_t kId = 116;

    virtual int32_t getXaMode() = 0;  // op13
    virtual int32_t getXaFileNumber() = 0;  // op14

protected:
    virtual ~IXAFile() = default;
};

}  // namespace vlmx
