#pragma once
// The icon loaders of the Windows layer's icon factory: themed icons by
// freedesktop name through wxArtProvider (GTK's icon theme), icon files
// (ICO, PNG) through wxImage, both as 32-bit RGBA images.

#include <cstdint>
#include <string>
#include <vector>

#include "peru/P.h"
#include "peru/gui/IRGBAImage.h"

namespace win32::wx {

peru::P<peru::gui::IRGBAImage> loadThemeIcon(const std::vector<std::string>& names, int32_t width, int32_t height);
peru::P<peru::gui::IRGBAImage> loadIconFile(const std::string& path, int32_t width, int32_t height);

} // namespace win32::wx
