#include "peru/gui/win32/CDIBDraw.h"

#include <win32/wingdi.h>

#include <algorithm>

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CWin32Bitmap.h"

namespace peru::gui::win32 {

namespace {

[[noreturn]] void throwGdiError(const char* type) {
    throw CError(String("Error creating a GDI object of type '") + type + "'");
}

}  // namespace

CDIBDraw::CDIBDraw(const CSize& size, int) : m_size(size) {
    if (size.width <= 0 || size.height <= 0) throwGdiError("DIBSection");
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throwGdiError("Memory Device Context");
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.width, -size.height, 1, 32, BI_RGB,
                                      0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        DeleteDC(dc);
        throwGdiError("DIBSection");
    }
    m_previousBitmap = SelectObject(dc, section);
    m_bitmap = createObject<CWin32Bitmap>(__FILE__, __LINE__, section);
    const CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    P<CRGBAImage> image = createObject<CRGBAImage>(__FILE__, __LINE__, bits, size, bgra, size.width * 4, false);
    image->fill(0, 1.0);
    image->setAttachedObject(m_bitmap.get());
    m_image = image;
    attach(dc, true);
}

CDIBDraw::~CDIBDraw() {
    if (getDC()) SelectObject(getDC(), m_previousBitmap);
}

P<IRGBAImage> CDIBDraw::getImage() { return m_image; }

void CDIBDraw::endDirect(const CRect& bounds) {
    const int left = std::max(0, bounds.x + origin().x);
    const int top = std::max(0, bounds.y + origin().y);
    const int right = std::min(m_size.width, bounds.x + origin().x + bounds.width);
    const int bottom = std::min(m_size.height, bounds.y + origin().y + bounds.height);
    auto* pixels = static_cast<uint8_t*>(m_image->getPixels());
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + int64_t(y) * m_image->getStride());
        for (int x = left; x < right; ++x) row[x] |= 0xFF000000u;
    }
}

P<CDIBDraw> createDibDrawing(int width, int height) {
    try {
        return createObject<CDIBDraw>(__FILE__, __LINE__, CSize(width, height), 1);
    } catch (const CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace peru::gui::win32
