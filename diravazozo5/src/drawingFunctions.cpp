/*
 * GDI drawing helpers shared by the menu. createFont tries the named face, then the fallback face,
 * and ends at the stock GUI font. loadImage turns a path into a URI and loads it through the image
 * manager, giving null on any failure it catches. drawImage stretches a picture or draws it
 * nine-sliced, and paintMasterPart copies the part of a shared background picture that lies under
 * a given screen rectangle.
 */
#include "diravazozo5/drawingFunctions.h"

#include <win32/wingdi.h>

#include "skinGuards.h"
#include "peru/CException.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/gui/CImagePainter.h"
#include "peru/gui/IFontFactory.h"
#include "peru/gui/IImageManager.h"
#include "peru/gui/win32/CFont.h"
#include "peru/gui/win32/CFontFactory.h"

namespace diravazozo5 {

namespace {

// A null string and an empty string both count as empty.
bool isEmpty(const peru::String& text) { return text.get()->isNull() || text->isEmpty(); }

peru::P<peru::gui::IFont> stockFont() {
    auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return peru::createObject<peru::gui::win32::CFont>(__FILE__, __LINE__, stock, false);
}

}  // namespace

peru::P<peru::gui::IFont> createFont(const peru::String& name, const peru::String& fallbackName, int pixelHeight,
                                     bool bold) {
    if (isEmpty(name)) return stockFont();
    // The cap is the virtual screen height from skinGuards, and the warning is written only the
    // first time in the process.
    if (pixelHeight > maximumPictureHeight()) {
        logOnce("font height", peru::String("a font height above the screen's was refused"));
        return stockFont();
    }
    // The pixel height is divided by the DPI scale and truncated: at 144 dpi the factor is 1.5, so
    // 24 pixels gives size 16, while at 96 dpi the size equals the pixel height.
    const double factor = systemDpi() / 96.0;
    const int size = int(pixelHeight / factor);
    peru::P<peru::gui::IFontFactory> factory = peru::gui::getFontFactory();
    const uint32_t flags = bold ? peru::gui::IFontFactory::BOLD : 0;
    if (factory->isFontInstalled(name)) return factory->createFont(name, size, flags, -1);
    if (!isEmpty(fallbackName) && factory->isFontInstalled(fallbackName))
        return factory->createFont(fallbackName, size, flags, -1);
    return stockFont();
}

peru::P<peru::gui::IImage> loadImage(const peru::String& path) {
    if (isEmpty(path)) return nullptr;
    try {
        peru::P<peru::IURI> uri = peru::getGlobalObject<peru::IPathes>()->pathToURI(path);
        // pathToURI can give null for a path it cannot map, which is handled like a missing file.
        if (!uri) return nullptr;
        return peru::getGlobalObject<peru::gui::IImageManager>()->loadImage(uri.get(), nullptr, true);
    } catch (const peru::CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool drawImage(peru::gui::IDraw* draw, const peru::CRect& rect, peru::gui::IImage* picture, const Margins& margins) {
    if (!picture) return false;
    // All-zero margins stretch the whole picture over rect; any non-zero margin switches to
    // nine-slice drawing, with the four margins carried in CRect's four fields.
    if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0) {
        draw->drawImageScaled(rect, picture, nullptr, true);
        return true;
    }
    peru::P<peru::gui::CImagePainter> painter = peru::createObject<peru::gui::CImagePainter>(__FILE__, __LINE__);
    painter->drawNineSlice(draw, rect, picture,
                           peru::CRect(margins.left, margins.top, margins.right, margins.bottom));
    return true;
}

bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width, int height) {
    if (!master) return false;
    const peru::CRect screen = master->getScreenRect();
    peru::P<peru::gui::IImage> picture = master->getImage();
    if (!picture) return false;
    // Example: a background at screen (100,50) and a window at (90,60), 40x30, give source
    // (-10,10), so dx=10, width becomes 30, and sourceX becomes 0; the copy lands 10 pixels in
    // from the left of draw.
    int sourceX = x - screen.x;
    int sourceY = y - screen.y;
    const int dx = sourceX < 0 ? -sourceX : 0;
    const int dy = sourceY < 0 ? -sourceY : 0;
    width -= dx;
    height -= dy;
    sourceX += dx;
    sourceY += dy;
    const peru::gui::CSize size = picture->getSize();
    // Clips the copy to the picture's size, so a window reaching past the background's right or
    // bottom edge copies only what exists.
    if (size.width < sourceX + width) width = size.width - sourceX;
    if (size.height < sourceY + height) height = size.height - sourceY;
    // True means the inputs were usable even when no pixels overlap; false is returned only for a
    // missing master or picture.
    if (width <= 0 || height <= 0) return true;
    const peru::gui::CRect part(sourceX, sourceY, width, height);
    draw->drawImage(peru::gui::CPoint(dx, dy), picture.get(), &part, false);
    return true;
}

}  // namespace diravazozo5
