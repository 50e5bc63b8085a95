/*
 * Creates the DIB behind OffscreenSurface, raising zero or negative sizes to 1, so a 0 x 0 request
 * still gets a 1 x 1 surface. image wraps the DIB's picture in a new P.
 */
#include "offscreenSurface.h"

#include <algorithm>

namespace diravazozo5::hmenu {

OffscreenSurface::OffscreenSurface(int width, int height)
    : m_surface(new peru::gui::win32::CDIBDraw(peru::gui::CSize(std::max(1, width), std::max(1, height)), 1),
                peru::adoptRef) {}

peru::P<peru::gui::IImage> OffscreenSurface::image() const { return peru::P<peru::gui::IImage>(m_surface->getImage().get()); }

} // namespace diravazozo5::hmenu
