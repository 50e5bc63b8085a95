/*
 * Creates a drawing surface backed by a 32-bit DIB section selected into a memory device context.
 * The same pixel memory is also wrapped as an RGBA image, so the framework can reach the pixels
 * directly.
 */
#include "diravazozo5/CDIBDrawEx.h"

#include <win32/wingdi.h>

#include <cstring>

#include "peru/CError.h"
#include "peru/IStringLocalizer.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CWin32Bitmap.h"

namespace diravazozo5 {

namespace {

[[noreturn]] void throwGdiError(const char* type) {
    const peru::String text = peru::localize(peru::String("peru.gui.win32.ErrorCreateGDIObject"),
                                             peru::String("Error creating a GDI object of type '%TYPE%'."));
    throw peru::CError(text.replace("%TYPE%", type));
}

}  // namespace

CDIBDrawEx::CDIBDrawEx(const peru::gui::CSize& size) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throwGdiError("Memory Device Context");
    BITMAPINFO info{};
    // 40 is the header's own size. The negative height makes rows top-down, so row 0 is the top of
    // the picture.
    info.bmiHeader = BITMAPINFOHEADER{40, size.width, -size.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // A zero or negative width or height never creates a section and ends in the same error as a
    // GDI failure.
    HBITMAP section = size.width > 0 && size.height > 0
                          ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                          : nullptr;
    if (!section || !bits) {
        // Nothing owns the section or the DC yet, so both are freed here before the throw.
        if (section) DeleteObject(section);
        DeleteDC(dc);
        throwGdiError("DIBSection");
    }
    previousBitmap = SelectObject(dc, section);
    bitmap = peru::createObject<peru::gui::win32::CWin32Bitmap>(__FILE__, __LINE__, section);
    const peru::gui::CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    auto image = peru::createObject<peru::gui::CRGBAImage>(__FILE__, __LINE__, bits, size, bgra, size.width * 4, false);
    image->setOpaque(false);
    auto* rows = static_cast<uint8_t*>(image->getPixels());
    // Every byte starts at 0xFF, filled row by row using the image's stride. The 64-bit offset
    // keeps a large picture's row address from overflowing int.
    for (int y = 0; y < size.height; ++y) std::memset(rows + int64_t(y) * image->getStride(), 0xFF, size_t(size.width) * 4);
    image->setAttachedObject(bitmap.get());
    pixels = image;
    attach(dc, true);
}

CDIBDrawEx::~CDIBDrawEx() {
    // A bitmap still selected into a DC cannot be deleted, so the DC's original bitmap, kept by
    // the constructor, is put back first.
    if (getDC()) SelectObject(getDC(), previousBitmap);
}

}  // namespace diravazozo5
