#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// What a custom track (kind 4 of IWriteTrack) tells about its blocks.
class ICustomTrackFormat : public IInterface {
public:
    static constexpr int32_t kId = 24;

    // The data block type of mode page 05h.
    virtual int32_t getDataBlockType() = 0;  // op1

protected:
    virtual ~ICustomTrackFormat() = default;
};

}  // namespace vlmx
