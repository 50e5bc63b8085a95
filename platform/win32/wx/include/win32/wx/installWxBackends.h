#pragma once
// Connects the framework's Windows layer to the desktop through wxWidgets.
//
// The program calls installWxBackends once on its GUI thread, right after
// wxWidgets has started (wxEntryStart or wxApp::OnInit), and
// uninstallWxBackends before wxWidgets shuts down. In between, the Windows
// layer takes from wxWidgets:
// - the clipboard (text, pictures) and its change notification;
// - the monitors, work area and display modes (wxDisplay) and message boxes;
// - the state of the keys (wxGetKeyState);
// - themed icons (wxArtProvider over the desktop icon theme) and icon files.
// Without these calls the layer keeps its headless answers.

namespace win32::wx {

void installWxBackends();
// Restores the headless answers; safe to call when nothing was installed.
void uninstallWxBackends();

} // namespace win32::wx
