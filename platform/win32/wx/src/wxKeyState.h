#pragma once
// Key state for the Windows layer's keyboard manager: Windows virtual-key
// codes mapped to wxWidgets key codes and asked of wxGetKeyState, and the
// way back for the key events of our windows' peers. Keys
// without a wxWidgets counterpart, and calls from threads other than the
// GUI thread (X11 is not used from other threads), answer "up".

#include <cstdint>

namespace win32::wx {

// The wxWidgets key code of a virtual key; 0 when there is none.
int wxKeyCodeOfVirtualKey(int32_t virtualKey);
// The virtual key of a wxWidgets key code as key events give it (letters in
// capitals, punctuation as the US keyboard's keys); 0 when there is none.
int32_t virtualKeyOfWxKeyCode(int wxKey);
bool isVirtualKeyDown(int32_t virtualKey, bool now);

} // namespace win32::wx
