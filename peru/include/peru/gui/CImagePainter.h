#pragma once
// Draws a picture into a rectangle of another size as nine parts: corners at
// their own size, edges stretched along one direction, the centre in both.

#include "peru/CObject.h"
#include "peru/gui/IDraw.h"

namespace peru::gui {

class CImagePainter : public CObject {
public:
    // insets: left, top, right and bottom borders of the image, in the
    // rectangle's x, y, width and height fields. Parts without area are not
    // drawn.
    void drawNineSlice(IDraw* target, const CRect& dest, IImage* image, const CRect& insets);
};

}  // namespace peru::gui
