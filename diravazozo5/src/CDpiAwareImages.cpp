/*
 * Holds up to six DPI-scaled pictures for one control's states, all sharing one nominal size, and
 * loads each picture as soon as it is created. The picture in slot 0 gives the reported size, or 0
 * without one. On every paint, choose maps the state to a slot.
 */
#include "diravazozo5/CDpiAwareImages.h"

#include "peru/createObject.h"

namespace diravazozo5 {

CDpiAwareImages::CDpiAwareImages(const peru::String (&paths)[COUNT], int nominalWidth, int nominalHeight,
                                 bool keepWidth, bool keepHeight) {
    for (int i = 0; i < COUNT; ++i) {
        if (paths[i].get()->isNull() || paths[i]->isEmpty()) continue;
        images[i] = peru::createObject<CDpiScaledImage>(__FILE__, __LINE__, paths[i], nominalWidth, nominalHeight,
                                                        keepWidth, keepHeight);
    }
    for (auto& image : images) {
        if (image) image->load();
    }
}

int CDpiAwareImages::getWidth() { return images[0] ? images[0]->getWidth() : 0; }

int CDpiAwareImages::getHeight() { return images[0] ? images[0]->getHeight() : 0; }

void CDpiAwareImages::setMargins(int left, int top, int right, int bottom) { margins = {left, top, right, bottom}; }

CDpiScaledImage* CDpiAwareImages::choose(bool disabled, bool hover, bool selected, bool fourth) {
    // A disabled state prefers slot 3 when hovered and slot 2 otherwise, each falling back to the
    // other. With neither slot filled, the selected, hover and fourth checks below still apply,
    // and slot 0 is the last resort.
    if (disabled && hover) {
        if (images[3]) return images[3].get();
        if (images[2]) return images[2].get();
    } else if (disabled) {
        if (images[2]) return images[2].get();
        if (images[3]) return images[3].get();
    }
    if (selected && images[4]) return images[4].get();
    if (hover && images[1]) return images[1].get();
    if (fourth && images[5]) return images[5].get();
    return images[0].get();
}

peru::P<peru::gui::IImage> CDpiAwareImages::getImage(int width, int height, bool disabled, bool hover, bool selected,
                                                     bool fourth) {
    CDpiScaledImage* chosen = choose(disabled, hover, selected, fourth);
    return chosen ? chosen->getImage(width, height) : nullptr;
}

// Pushes one target size to every picture. Pictures without a raster image prepare their vector
// rendering at that size.
void CDpiAwareImages::setImageSize(const Size& size) {
    for (auto& image : images) {
        if (image) image->setTargetSize(size.width, size.height);
    }
}

}  // namespace diravazozo5
