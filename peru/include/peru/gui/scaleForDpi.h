#pragma once
// Scaling of pixel sizes given for 96 dots per inch to the display density.

#include <cstdint>

namespace peru::gui {

// value × density / 96 in 64-bit arithmetic, truncated toward zero and kept
// within the int range.
int32_t scaleForDensity(int32_t value, int32_t density);

// The display density: 96 when the process is not DPI-aware or no display is
// listed (or the first reports none), else the first display's density.
int32_t computeDisplayDensity();

// scaleForDensity with the display density, computed on the first call and
// kept for the process.
int32_t scaleForDpi(int32_t value);

}  // namespace peru::gui
