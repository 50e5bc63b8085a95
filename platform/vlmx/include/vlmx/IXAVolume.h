#pragma once
#include <cstdint>

#include "vlmx/IISOVolume.h"

namespace vlmx {

// An ISO volume written in CD-ROM XA Mode 2 sectors.
class IXAVolume : public IISOVolume {
public:
    static constexpr int32_t kId = 117;

    virtual IFile* addXaFile(IString* name, IDirectory* parent, IReadStream* stream, int32_t mode,
                             int32_t fileNumber) = 0;  // op24

protected:
    virtual ~IXAVolume() = default;
};

}  // namespace vlmx
