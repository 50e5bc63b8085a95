#pragma once
#include <cstdint>

#include "vlmx/IVolume.h"

namespace vlmx {

// The UDF side of a volume: the name compression of its file identifiers.
class IUDFVolume : public IVolume {
public:
    static constexpr int32_t kId = 35;

    virtual int32_t getNameCompression() = 0;  // op13
    virtual void setNameCompression(int32_t compression) = 0;  // op14

protected:
    virtual ~IUDFVolume() = default;
};

}  // namespace vlmx
