#pragma once
// Connects our Win32 subset and the framework's Windows layer to the desktop
// through wxWidgets.
//
// wxWidgets starts once per process: the program installs its wx application
// object, calls wxEntryStart once, and calls installWxBackends right after it
// on the same (GUI) thread; uninstallWxBackends comes before wxEntryCleanup.
// A wx host application made later adopts the running application and the
// GUI event loop (isWxRunning, guiEventLoop) instead of starting wxWidgets
// again. In between, the layers take from wxWidgets:
// - our top-level windows on the screen (a peer frame each, showing what
//   their window procedures painted), their mouse and key input, which of
//   them is in front, and the cursor;
// - the GUI thread's message queue as a source of the wx event loop, so that
//   GetMessageW and PeekMessageW there run wx's events, and wx's own modal
//   loops keep our posted messages, timers and paints going;
// - the screens (wxDisplay) for the screen model and the display source,
//   and message boxes of the display source (wxMessageBox);
// - the open, save and folder dialogs (wxFileDialog, wxDirDialog);
// - the clipboard (text, pictures) and its change notification;
// - the state of the keys (wxGetKeyState);
// - themed icons (wxArtProvider over the desktop icon theme) and icon files.
// Without these calls the layers keep their headless answers.

class wxEventLoopBase;

namespace win32::wx {

// Makes and activates an event loop when none is active; a second call
// changes nothing.
void installWxBackends();
// Restores the headless answers and destroys the peers; safe to call when
// nothing was installed.
void uninstallWxBackends();
// Whether the back ends are installed (wxWidgets runs).
bool isWxRunning();
// The GUI thread's event loop while installed; null otherwise.
wxEventLoopBase* guiEventLoop();

} // namespace win32::wx
