/*
 * Reads wxDisplay geometry into win32core monitors. The DPI comes from WIN32_SCREEN_DPI when it is
 * set and in range, else from the display's PPI, else 96.
 */
#include "wxDisplayReading.h"

#include <cstdlib>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/display.h>

namespace win32::wx {

namespace {

constexpr int32_t DEFAULT_DPI = 96;

int32_t dpiOverride() {
    const char* setting = std::getenv("WIN32_SCREEN_DPI");
    if (!setting || !*setting) return 0;
    const long dpi = std::strtol(setting, nullptr, 10);
    // Unparsable text makes strtol give 0, which fails the range test like any value outside 48 to
    // 480: "120" gives 120, "600" gives 0, meaning no override.
    return dpi >= 48 && dpi <= 480 ? static_cast<int32_t>(dpi) : 0;
}

// wxRect's right and bottom are inclusive, RECT's are exclusive: a width of 1920 at x 0 has
// GetRight() 1919, so right becomes 1920.
RECT rectOf(const wxRect& rect) { return RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1}; }

} // namespace

int32_t displayDpi(const wxDisplay& display) {
    if (const int32_t forced = dpiOverride()) return forced;
    const wxSize ppi = display.GetPPI();
    return ppi.GetWidth() > 0 ? ppi.GetWidth() : DEFAULT_DPI;
}

std::vector<win32core::Monitor> readScreenModel() {
    std::vector<win32core::Monitor> monitors;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const win32core::Monitor monitor{rectOf(display.GetGeometry()), rectOf(display.GetClientArea()),
                                         static_cast<UINT>(displayDpi(display))};
        if (display.IsPrimary()) {
            // The primary display goes first, whatever its wx index.
            monitors.insert(monitors.begin(), monitor);
        } else {
            monitors.push_back(monitor);
        }
    }
    return monitors;
}

} // namespace win32::wx
