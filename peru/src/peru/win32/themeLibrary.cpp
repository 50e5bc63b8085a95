// Without a visual-styles library the load attempt always fails, which the
// callers read as "draw it yourself".

#include "peru/win32/themeLibrary.h"

namespace peru::win32 {

namespace {

// Set by the first load attempt; only the GUI thread uses the binding.
bool loadAttempted = false;

} // namespace

bool loadThemeLibrary() {
    loadAttempted = true;
    return false;
}

bool isThemeLibraryLoaded() { return false; }

bool isThemeLibraryAvailable() {
    if (!loadAttempted) loadThemeLibrary();
    return isThemeLibraryLoaded();
}

// Themes could only be in use with the library loaded; without it the answer
// is the one for a library that cannot be loaded.
bool canUseVisualStyles() { return !isThemeLibraryAvailable(); }

} // namespace peru::win32
