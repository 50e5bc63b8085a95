#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// Makes engine objects by name, such as the audio filters
// "audio.filter.normalize" (188) and "audio.filter.equalizer" (189). No
// caller names this interface by number; the id is the engine's own.
class IMultiFactory : public IInterface {
public:
    static constexpr int32_t kId = 30005;

    // The new object with one reference, or null.
    virtual IInterface* CreateObject(IString* name) = 0;  // op1

protected:
    virtual ~IMultiFactory() = default;
};

}  // namespace vlmx
