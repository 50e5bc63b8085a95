#pragma once
// The desktop's clipboard-change notification: GTK's "owner-change" signal
// of the CLIPBOARD selection, forwarded to the Windows layer's clipboard
// listeners. wxWidgets has no event for it.

namespace win32::wx {

// False when GTK is not running; connecting twice keeps one connection.
bool connectClipboardOwnerChange();
void disconnectClipboardOwnerChange();

} // namespace win32::wx
