#pragma once
// Objects that always exist: the stock objects, the default bitmap of a
// memory context and the brushes of the system colours.

#include <win32/wingdi.h>

namespace win32gdi {

HGDIOBJ defaultBitmap();

} // namespace win32gdi
