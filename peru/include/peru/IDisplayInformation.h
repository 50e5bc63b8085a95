#pragma once
// One display device attached to the desktop, with its current and all its
// available display modes.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IArray;
class IDisplaySetting;

class IDisplayInformation : public virtual IBase {
public:
    struct Bounds {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    virtual String getName() = 0;
    // The position and size of the current mode.
    virtual Bounds getBounds() = 0;
    virtual P<IDisplaySetting> getCurrentSetting() = 0;
    // IDisplaySetting objects, shared with this object.
    virtual P<IArray> getSettings() = 0;
};

} // namespace peru
