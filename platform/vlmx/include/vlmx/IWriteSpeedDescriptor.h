#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// One write speed a drive offers for the inserted medium, as the drive layer
// enumerates them: the medium's DiscType, the speed as a multiple of the
// family's 1x rate and in kB/s.
class IWriteSpeedDescriptor : public IInterface {
public:
    static constexpr int32_t kId = 146;

    virtual int32_t getDiscType() = 0;      // op1
    virtual double getSpeedFactor() = 0;    // op2
    virtual double getRate() = 0;           // op3

protected:
    virtual ~IWriteSpeedDescriptor() = default;
};

}  // namespace vlmx
