#pragma once
// The library's free drawing helpers: fonts by face with a fallback, pictures
// loaded through the framework's image manager, and pictures drawn stretched
// or nine-sliced.

#include "diravazozo5/IMasterBackground.h"
#include "diravazozo5/menuTypes.h"
#include "peru/CRect.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/IFont.h"
#include "peru/gui/IImage.h"

namespace diravazozo5 {

// The face when installed, else the fallback when installed, else (and for
// an empty name, or a height above the screen's) the stock GUI font. Never
// null.
peru::P<peru::gui::IFont> createFont(const peru::String& name, const peru::String& fallbackName,
                                     int pixelHeight, bool bold);
// Null for an empty path and for any error while loading.
peru::P<peru::gui::IImage> loadImage(const peru::String& path);
// False, drawing nothing, when the picture is null. Margins all 0: stretched
// into the rectangle; otherwise nine-sliced with the margins as borders.
bool drawImage(peru::gui::IDraw* draw, const peru::CRect& rect, peru::gui::IImage* picture,
               const Margins& margins);
// The part of the master background behind the screen rectangle (x, y,
// width, height), unscaled at the drawing's origin and clipped to the
// picture; false when there is no master background or no picture.
bool paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width, int height);

}  // namespace diravazozo5
