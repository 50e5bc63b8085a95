#pragma once
// One graphics adapter of the machine as the system object lists it.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IGraphicsAdapter : public virtual IBase {
public:
    struct Resolution {
        int32_t width = 0;
        int32_t height = 0;
    };

    virtual String getDeviceId() = 0;
    virtual String getName() = 0;
    virtual String getInstalledDisplayDrivers() = 0;
    virtual String getDriverVersion() = 0;
    // Bytes; −1 when unknown.
    virtual int64_t getAdapterRAM() = 0;
    virtual uint32_t getConfigManagerErrorCode() = 0;
    virtual Resolution getCurrentResolution() = 0;
    virtual int32_t getCurrentBitsPerPixel() = 0;
    // Hz.
    virtual int32_t getCurrentRefreshRate() = 0;
};

} // namespace peru
