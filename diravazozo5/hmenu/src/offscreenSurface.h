#pragma once
// An off-screen DIB drawing of a given size (at least 1 x 1) and the picture
// of its pixels, for the bar's background copy and the tiles' cross-fades.

#include "peru/P.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/IImage.h"
#include "peru/gui/win32/CDIBDraw.h"

namespace diravazozo5::hmenu {

class OffscreenSurface {
public:
    OffscreenSurface(int width, int height);
    peru::gui::IDraw* draw() const { return m_surface.get(); }
    peru::P<peru::gui::IImage> image() const;

private:
    peru::P<peru::gui::win32::CDIBDraw> m_surface;
};

} // namespace diravazozo5::hmenu
