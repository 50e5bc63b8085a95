#include "peru/gui/scaleForDpi.h"

#include <algorithm>
#include <limits>

#include "peru/IArray.h"
#include "peru/IDisplayInformation.h"
#include "peru/IDisplaySetting.h"
#include "peru/ISystem.h"
#include "peru/cast.h"

namespace peru::gui {

namespace {

constexpr int32_t DEFAULT_DENSITY = 96;

}  // namespace

int32_t scaleForDensity(int32_t value, int32_t density) {
    const int64_t scaled = static_cast<int64_t>(value) * density / DEFAULT_DENSITY;
    return static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t computeDisplayDensity() {
    const P<ISystem>& system = getGlobalObject<ISystem>();
    if (!system->isProcessDpiAware()) return DEFAULT_DENSITY;
    P<IArray> displays = system->getDisplayDevices();
    if (!displays || displays->isEmpty()) return DEFAULT_DENSITY;
    auto* display = tryCast<IDisplayInformation>(displays->get(0));
    P<IDisplaySetting> setting = display ? display->getCurrentSetting() : nullptr;
    const int32_t density = setting ? setting->getLogicalPixels() : 0;
    // A display that cannot tell its density would scale every size to 0.
    return density > 0 ? density : DEFAULT_DENSITY;
}

int32_t scaleForDpi(int32_t value) {
    // Computed once on the GUI thread, as the window model is used there only.
    static const int32_t density = computeDisplayDensity();
    return scaleForDensity(value, density);
}

}  // namespace peru::gui
