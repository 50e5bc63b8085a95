#pragma once
// The program's application id shown to the desktop: the class part of the
// windows' WM_CLASS on X11 and the desktop id (app id) of the windows on
// Wayland. GTK is loaded with wxWidgets but its headers are not at hand: the
// functions are looked up at run time, and nothing changes where they are
// missing.

#include <string>

class wxFrame;

namespace win32::wx {

// GUI thread. On Wayland, the desktop id of every window made from now on;
// an empty id brings back the toolkit's own.
void announceApplicationId(const std::string& id);
// GUI thread. The program class of a peer, best given before it is first
// shown; nothing while the id is empty.
void applyProgramClass(wxFrame& peer);

} // namespace win32::wx
