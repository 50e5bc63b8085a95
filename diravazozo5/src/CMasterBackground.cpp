/*
 * Pairs the master background picture with its window and reports the window's client area in
 * screen coordinates: ClientToScreen converts the client origin, and the width and height are the
 * client area's.
 */
#include "diravazozo5/CMasterBackground.h"

#include <win32/winuser.h>

namespace diravazozo5 {

CMasterBackground::CMasterBackground(peru::gui::IImage* image_, HWND window_) : image(image_), window(window_) {}

peru::CRect CMasterBackground::getScreenRect() {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{client.left, client.top};
    ClientToScreen(window, &origin);
    return peru::CRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
}

}  // namespace diravazozo5
