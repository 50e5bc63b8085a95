#pragma once
// The wx window behind one of our windows, where a hosted wx panel took it
// over; null for every other window (the peers of our top-level windows are
// the back end's own and are not handed out).

#include <win32/types.h>

class wxWindow;

namespace win32::wx {

wxWindow* wxWindowFromHWND(HWND window);

} // namespace win32::wx
