#pragma once
// The system cursors of our Win32 subset (LoadCursorW with a null instance)
// as the toolkit's stock cursors; any other cursor shows as the arrow.

#include <win32/types.h>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/cursor.h>

namespace win32::wx {

wxStockCursor stockCursorOf(HCURSOR cursor);
wxCursor wxCursorOf(HCURSOR cursor);

} // namespace win32::wx
