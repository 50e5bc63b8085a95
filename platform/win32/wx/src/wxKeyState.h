#pragma once
// Key state for the Windows layer's keyboard manager: Windows virtual-key
// codes mapped to wxWidgets key codes and asked of wxGetKeyState. Keys
// without a wxWidgets counterpart, and calls from threads other than the
// GUI thread (X11 is not used from other threads), answer "up".

#include <cstdint>

namespace win32::wx {

// The wxWidgets key code of a virtual key; 0 when there is none.
int wxKeyCodeOfVirtualKey(int32_t virtualKey);
bool isVirtualKeyDown(int32_t virtualKey, bool now);

} // namespace win32::wx
