#include "masterPart.h"

#include <win32/winuser.h>

namespace diravazozo5::hmenu {

bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width, int height) {
    if (!master) return false;
    const peru::CRect screen = master->getScreenRect();
    peru::P<peru::gui::IImage> picture = master->getImage();
    if (!picture) return false;
    int sourceX = x - screen.x;
    int sourceY = y - screen.y;
    const int dx = sourceX < 0 ? -sourceX : 0;
    const int dy = sourceY < 0 ? -sourceY : 0;
    width -= dx;
    height -= dy;
    sourceX += dx;
    sourceY += dy;
    const peru::gui::CSize size = picture->getSize();
    if (size.width < sourceX + width) width = size.width - sourceX;
    if (size.height < sourceY + height) height = size.height - sourceY;
    if (width <= 0 || height <= 0) return true;
    const peru::gui::CRect part(sourceX, sourceY, width, height);
    draw->drawImage(peru::gui::CPoint(dx, dy), picture, &part, true);
    return true;
}

bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, HWND window) {
    if (!master) return false;
    RECT rect;
    GetWindowRect(window, &rect);
    return paintMasterPart(master, draw, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace diravazozo5::hmenu
