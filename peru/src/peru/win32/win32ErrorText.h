#pragma once
// Pieces of the Win32 error texts shared inside the library.

#include "peru/String.h"

namespace peru::win32 {

// The text without one line end at its end ("\r\n", else "\n").
String cutOneLineEnd(const String& text);

} // namespace peru::win32
