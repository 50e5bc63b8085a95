/*
 * Turns wxImage pixels into 0xAARRGGBB words and copies them into a CRGBAImage. It also moves text
 * between UTF-16 and wxString by way of UTF-8.
 */
#include "wxImageConversion.h"

#include <cstring>

#include "peru/createObject.h"
#include "peru/utfConversion.h"

namespace win32::wx {

std::vector<uint32_t> argbPixelsOf(const wxImage& image) {
    std::vector<uint32_t> pixels;
    if (!image.IsOk()) return pixels;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0) return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    const unsigned char* rgb = image.GetData();
    // wxImage keeps RGB as three bytes per pixel and alpha in a separate plane of one byte per
    // pixel, indexed by the same i.
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const bool masked = image.HasMask();
    const unsigned char maskRed = image.GetMaskRed();
    const unsigned char maskGreen = image.GetMaskGreen();
    const unsigned char maskBlue = image.GetMaskBlue();
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const unsigned char red = rgb[3 * i];
        const unsigned char green = rgb[3 * i + 1];
        const unsigned char blue = rgb[3 * i + 2];
        uint32_t a = alpha ? alpha[i] : 255;
        // A pixel in the mask colour becomes transparent even where the alpha plane says
        // otherwise.
        if (masked && red == maskRed && green == maskGreen && blue == maskBlue) a = 0;
        // Red 17, green 34, blue 51 with no alpha gives 0xFF112233.
        pixels.push_back((a << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
    }
    return pixels;
}

peru::P<peru::gui::CRGBAImage> rgbaImageOf(const wxImage& image) {
    std::vector<uint32_t> pixels = argbPixelsOf(image);
    if (pixels.empty()) return nullptr;
    static const peru::gui::CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 8, 24);
    auto rgba = peru::createObject<peru::gui::CRGBAImage>(
        __FILE__, __LINE__, peru::gui::CSize(image.GetWidth(), image.GetHeight()), format, image.GetWidth() * 4);
    std::memcpy(rgba->getPixels(), pixels.data(), pixels.size() * 4);
    rgba->updateOpaque();
    return rgba;
}

wxString wxStringOf(const std::u16string& text) {
    std::string utf8 = peru::wstringToUtf8(text);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::u16string utf16Of(const wxString& text) {
    // The buffer's length is used rather than a zero search, so all of the UTF-8 is converted.
    wxScopedCharBuffer utf8 = text.utf8_str();
    return peru::utf8ToWstring(std::string(utf8.data(), utf8.length()));
}

} // namespace win32::wx
