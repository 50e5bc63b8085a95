#pragma once
// The late-bound binding of the visual-styles (theme) library that owner-drawn
// controls ask before they open theme data. Linux has no such library: it is
// never loaded, and controls draw in their own visual style.

namespace peru::win32 {

// Attempts the load once; whether the library is loaded.
bool loadThemeLibrary();
// Whether the library is loaded; does not load it.
bool isThemeLibraryLoaded();
// Loads the library on first use; whether it is loaded.
bool isThemeLibraryAvailable();
// Loads on first use; true when the library could not be loaded, else whether
// the themes are active for this application.
bool canUseVisualStyles();

} // namespace peru::win32
