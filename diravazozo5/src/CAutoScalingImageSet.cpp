/*
 * Holds at most one scalable picture per button state, created only for non-empty paths and with
 * rendering cached, and picks one per paint by state. setImageSize pre-renders every picture at
 * one size, so later getImage calls at that size reuse the rendered bitmap.
 */
#include "diravazozo5/CAutoScalingImageSet.h"

#include "peru/CException.h"
#include "peru/createObject.h"
#include "skinGuards.h"

namespace diravazozo5 {

CAutoScalingImageSet::CAutoScalingImageSet(const peru::String (&paths)[COUNT]) {
    for (int i = 0; i < COUNT; ++i) {
        if (paths[i].get()->isNull() || paths[i]->isEmpty()) continue;
        images[i] = peru::createObject<CAutoScalingImage>(__FILE__, __LINE__, paths[i], true);
    }
}

void CAutoScalingImageSet::setMargins(int left, int top, int right, int bottom) {
    margins = {left, top, right, bottom};
}

// A file that cannot be opened or read is the skin's fault: the state shows
// no picture (and one log line) instead of the error ending the paint.
peru::P<peru::gui::IImage> CAutoScalingImageSet::getImage(int width, int height, bool disabled, bool hover,
                                                          bool selected, bool fourth) {
    // The order of precedence is disabled, selected, hover, then the fourth state, and each is
    // taken only when its slot has a picture. For example, disabled and hover with no disabled
    // picture gives the hover picture. Anything else falls back to the normal picture, which may
    // itself be null.
    CAutoScalingImage* chosen = images[NORMAL].get();
    if (disabled && images[DISABLED]) {
        chosen = images[DISABLED].get();
    } else if (selected && images[SELECTED]) {
        chosen = images[SELECTED].get();
    } else if (hover && images[HOVER]) {
        chosen = images[HOVER].get();
    } else if (fourth && images[DISABLED_HOVER]) {
        chosen = images[DISABLED_HOVER].get();
    }
    if (!chosen) return nullptr;
    try {
        return chosen->getImage(width, height);
    } catch (const peru::CException&) {
        logOnce("picture file", peru::String("a menu picture could not be read"));
        return nullptr;
    }
}

void CAutoScalingImageSet::setImageSize(const Size& size) {
    for (auto& image : images) {
        if (!image) continue;
        // Each picture is caught on its own, so one unreadable file does not stop the others from
        // being prepared.
        try {
            image->prepare(size.width, size.height);
        } catch (const peru::CException&) {
            logOnce("picture file", peru::String("a menu picture could not be read"));
        }
    }
}

}  // namespace diravazozo5
