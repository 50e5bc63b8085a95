#pragma once
#include <cstdint>

#include "vlmx/IDirectory.h"

namespace vlmx {

// A directory of a CD-ROM XA volume: files carry an XA mode (0x100 data,
// bit 2 Mode 2 Form 2) and an XA file number.
class IXADirectory : public IDirectory {
public:
    static constexpr int32_t kId = 115;

    virtual IFile* createXaFile(IString* name, IReadStream* stream, int32_t mode, int32_t fileNumber) = 0;  // op18
    // An XA file of `size` bytes kept at sourceLocation of an earlier session.
    virtual IFile* createSizedXaFile(IString* name, int32_t sourceLocation, int64_t size, int32_t mode,
                                     int32_t fileNumber) = 0;  // op19

protected:
    virtual ~IXADirectory() = default;
};

}  // namespace vlmx
