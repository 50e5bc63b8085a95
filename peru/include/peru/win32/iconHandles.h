#pragma once
// Icon handles: entries of a process-wide table, each owning the RGBA picture
// of one icon. A destroyed handle is never handed out again, so a stale one
// is recognised. The GUI layer installs the loaders of themed icons and icon
// files; without them (no toolkit) those icons are not available.

#include <cstdint>
#include <string>
#include <vector>

#include <win32/types.h>

#include "peru/P.h"
#include "peru/gui/IRGBAImage.h"

namespace peru::win32 {

// Null for a null image.
HICON createIconHandle(const P<gui::IRGBAImage>& image);
// Null for an unknown or destroyed handle.
P<gui::IRGBAImage> getIconHandleImage(HICON handle);
// False for an unknown or destroyed handle.
bool destroyIconHandle(HICON handle);

// The picture of the first freedesktop icon name the theme has, at about the
// size; null when it has none.
using ThemeIconLoader = P<gui::IRGBAImage> (*)(const std::vector<std::string>& names, int32_t width, int32_t height);
// The picture of an icon file (ICO, PNG) at about the size; null when the
// file cannot be read as an icon.
using IconFileLoader = P<gui::IRGBAImage> (*)(const std::string& path, int32_t width, int32_t height);
void setThemeIconLoader(ThemeIconLoader loader);
void setIconFileLoader(IconFileLoader loader);
ThemeIconLoader getThemeIconLoader();
IconFileLoader getIconFileLoader();

} // namespace peru::win32
