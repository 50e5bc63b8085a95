#pragma once
// One display mode of a monitor: resolution, position on the desktop,
// refresh rate, colour depth and logical pixels per inch.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IDisplaySetting : public virtual IBase {
public:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    struct Position {
        int32_t x = 0;
        int32_t y = 0;
    };

    virtual Size getResolution() = 0;
    virtual Position getPosition() = 0;
    // Hz.
    virtual int32_t getFrequency() = 0;
    virtual int32_t getBitsPerPixel() = 0;
    virtual int32_t getLogicalPixels() = 0;
};

} // namespace peru
