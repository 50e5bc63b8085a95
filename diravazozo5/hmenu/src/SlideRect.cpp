/*
 * Animates a rectangle's top by whole heights. slideBy moves the target, setSlideProgress
 * interpolates top for a fraction t and truncates it toward zero, and finishSlide snaps to the
 * target and makes it the new start.
 */
#include "diravazozo5/hmenu/SlideRect.h"

#include <algorithm>

namespace diravazozo5::hmenu {

void SlideRect::set(int x, int y, int w, int h) {
    left = x;
    top = y;
    width = w;
    height = h;
    startTop = targetTop = currentTop = y;
}

bool SlideRect::slideBy(int direction) {
    // direction is clamped, so slideBy(5) moves one height and 0 moves none. startTop stays put
    // until finishSlide, so repeated calls add up.
    targetTop += static_cast<double>(height) * std::clamp(direction, -1, 1);
    return true;
}

int SlideRect::setSlideProgress(double t) {
    t = std::clamp(t, 0.0, 1.0);
    currentTop = startTop + t * (targetTop - startTop);
    top = static_cast<int>(currentTop);
    return top;
}

void SlideRect::finishSlide() {
    top = static_cast<int>(targetTop);
    startTop = targetTop = currentTop = top;
}

} // namespace diravazozo5::hmenu
