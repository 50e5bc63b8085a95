#pragma once
// Reading back what the display shows, for the Gui… suites that compare the
// screen with what was painted headless.

#include <cstdint>
#include <vector>

#include <win32/types.h>

namespace win32::wx::test {

// The screen's pixels of a rectangle, as 0x00RRGGBB, read from the X root
// window through GDK (loaded with wxWidgets; its headers are not at hand).
// wxScreenDC cannot be read from on GTK 3: its blits give black. All
// 0xFFFFFFFF when the screen cannot be read.
std::vector<uint32_t> screenPixels(const RECT& area);

} // namespace win32::wx::test
