#pragma once
// How the desktop's screens are read from wxDisplay, once for the framework's
// display source and the Win32 subset's screen model, so that both see the
// same screens. WIN32_SCREEN_DPI (a number from 48 to 480) overrides the
// resolution the toolkit reports, as test displays need.

#include <cstdint>
#include <vector>

#include <win32/win32core.h>

class wxDisplay;

namespace win32::wx {

int32_t displayDpi(const wxDisplay& display);
// One monitor per display, the primary one first; empty without displays.
std::vector<win32core::Monitor> readScreenModel();

} // namespace win32::wx
