/*
 * Holds five ready-made pictures, one per state, and returns them unscaled: the requested size is
 * ignored, and the reported size is the normal picture's, or 0 without one. getImage prefers
 * disabled, then selected, then hover, then the fourth state, skipping empty slots and falling
 * back to the normal picture.
 */
#include "diravazozo5/CFixedSizeImages.h"

namespace diravazozo5 {

CFixedSizeImages::CFixedSizeImages(peru::gui::IImage* normal, peru::gui::IImage* hover, peru::gui::IImage* selected,
                                   peru::gui::IImage* disabledHover, peru::gui::IImage* disabled)
    : images{normal, hover, selected, disabledHover, disabled} {}

int CFixedSizeImages::getWidth() { return images[NORMAL] ? images[NORMAL]->getSize().width : 0; }

int CFixedSizeImages::getHeight() { return images[NORMAL] ? images[NORMAL]->getSize().height : 0; }

void CFixedSizeImages::setMargins(int left, int top, int right, int bottom) { margins = {left, top, right, bottom}; }

peru::P<peru::gui::IImage> CFixedSizeImages::getImage(int, int, bool disabled, bool hover, bool selected,
                                                      bool fourth) {
    if (disabled && images[DISABLED]) return images[DISABLED];
    if (selected && images[SELECTED]) return images[SELECTED];
    if (hover && images[HOVER]) return images[HOVER];
    if (fourth && images[DISABLED_HOVER]) return images[DISABLED_HOVER];
    return images[NORMAL];
}

}  // namespace diravazozo5
