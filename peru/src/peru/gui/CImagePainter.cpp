/*
 * Draws an image into a rectangle as a nine-slice. The insets give the left, top, right and bottom
 * margins as x, y, width and height. The four corners are drawn unscaled, the four edges are
 * stretched along one axis, and the centre is stretched along both. An image already the size of
 * the destination is drawn whole.
 */
#include "peru/gui/CImagePainter.h"

#include "peru/CInvalidArgError.h"

namespace peru::gui {

namespace {

bool hasArea(const CRect& rect) { return rect.width > 0 && rect.height > 0; }

}  // namespace

void CImagePainter::drawNineSlice(IDraw* target, const CRect& dest, IImage* image,
                                  const CRect& insets) {
    if (!target) throw CInvalidArgError("CImagePainter::drawNineSlice", "target");
    if (!image) throw CInvalidArgError("CImagePainter::drawNineSlice", "image");
    const CSize size = image->getSize();
    if (dest.width == size.width && dest.height == size.height) {
        target->drawImage(CPoint(dest.x, dest.y), image, nullptr, true);
        return;
    }
    // The centre is clipped to the image. A 30 x 30 image with insets of 10 on every side gives a
    // centre of (10, 10, 10, 10) and margins of 10.
    const CRect centre = CRect(insets.x, insets.y, size.width - insets.width - insets.x,
                               size.height - insets.height - insets.y)
                             .intersection(CRect(0, 0, size.width, size.height));
    const int cx = centre.x, cy = centre.y, cw = centre.width, ch = centre.height;
    const int left = cx, top = cy;
    const int right = size.width - (cx + cw), bottom = size.height - (cy + ch);

    // Parts with no area, such as those from a zero left inset, are skipped.
    const auto corner = [&](const CRect& part, int x, int y) {
        if (hasArea(part)) target->drawImage(CPoint(x, y), image, &part, false);
    };
    corner(CRect(0, 0, left, top), dest.x, dest.y);
    corner(CRect(cx + cw, 0, right, top), dest.x + dest.width - right, dest.y);
    corner(CRect(cx + cw, cy + ch, right, bottom), dest.x + dest.width - right,
           dest.y + dest.height - bottom);
    corner(CRect(0, cy + ch, left, bottom), dest.x, dest.y + dest.height - bottom);

    const auto stretched = [&](const CRect& part, const CRect& to) {
        // A destination narrower than left plus right gives a non-positive middle width, and the
        // stretches that use it are skipped.
        if (hasArea(part) && hasArea(to)) target->drawImageScaled(to, image, &part, false);
    };
    // With the 30 x 30 image above and a 100 x 50 destination, the middle is 80 x 30.
    const int middleHeight = dest.height - top - bottom;
    const int middleWidth = dest.width - right - left;
    stretched(CRect(0, top, left, ch), CRect(dest.x, dest.y + top, left, middleHeight));
    stretched(CRect(cx + cw, top, right, ch),
              CRect(dest.x + dest.width - right, dest.y + top, right, middleHeight));
    stretched(CRect(left, 0, cw, top), CRect(dest.x + left, dest.y, middleWidth, top));
    stretched(CRect(left, cy + ch, cw, bottom),
              CRect(dest.x + left, dest.y + dest.height - bottom, middleWidth, bottom));
    stretched(CRect(cx, cy, cw, ch), CRect(dest.x + left, dest.y + top, middleWidth, middleHeight));
}

}  // namespace peru::gui
