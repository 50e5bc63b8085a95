#pragma once
// Pictures and text across the wxWidgets boundary. wxString holds 32-bit
// characters on GTK, so UTF-16 text always goes through UTF-8, never a cast.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "peru/P.h"
#include "peru/gui/CRGBAImage.h"

namespace win32::wx {

// 0xAARRGGBB pixels, rows top-down; alpha 255 where the image has none, 0
// where its mask colour is.
std::vector<uint32_t> argbPixelsOf(const wxImage& image);
// A 32-bit image with red in bits 16-23 and alpha in 24-31; null for an
// invalid image.
peru::P<peru::gui::CRGBAImage> rgbaImageOf(const wxImage& image);

wxString wxStringOf(const std::u16string& text);
std::u16string utf16Of(const wxString& text);

} // namespace win32::wx
