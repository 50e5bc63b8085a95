/*
 * Keeps one carousel tile's x on the visible strip while the strip rotates by whole tile widths.
 * init records the geometry and settles on the start x. startRotation moves only the target and
 * predicts the landing slot, moveTo puts current a fraction t of the way from from to to, and
 * finish lands on the target. Every step that changes x passes it through wrap, and the settling
 * steps (init and finish) recompute the slot flags and reset from, to and current to the wrapped
 * x.
 */
#include "diravazozo5/hmenu/CarouselPosition.h"

#include <algorithm>

namespace diravazozo5::hmenu {

void CarouselPosition::init(int newX, int newY, int newWidth, int newHeight, int newItemCount, int newSlotCount,
                            int newStripLeft, int newStripRight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    itemCount = newItemCount;
    slotCount = newSlotCount;
    stripLeft = newStripLeft;
    stripRight = newStripRight;
    from = to = current = newX;
    normalise();
}

// Shifts value by whole periods (itemCount × width) until it is no further left than one tile
// before stripLeft, and no further right than stripRight while a period lower would still be in
// range. With 5 tiles of 100 on a strip from 4 to 404, -196 becomes 304 and 504 becomes 4. Zero
// items or zero width leave the value unchanged.
int CarouselPosition::wrap(int value) const {
    const int period = itemCount * width;
    if (period <= 0) return value;
    while (value < stripLeft - width) value += period;
    while (value - period > stripLeft - width && value > stripRight) value -= period;
    return value;
}

void CarouselPosition::normalise() {
    x = wrap(static_cast<int>(current));
    // Integer division of the absolute x, so on the example strip 104 is slot 1 (the selected one)
    // and 304 is slot 3, the last of four.
    const int slot = width > 0 ? x / width : 0;
    atFirstSlot = slot == 0;
    atLastSlot = slot + 1 == slotCount;
    atSelectedSlot = slot == 1;
    willBeFirstSlot = false;
    willBeLastSlot = false;
    from = to = current = x;
}

void CarouselPosition::startRotation(int steps) {
    // to is not wrapped, so steps accumulate: from 104, one step of -1 targets 4, which is slot 0,
    // so willBeFirstSlot is set. atSelectedSlot stays false until finish recomputes it.
    to += static_cast<double>(width) * steps;
    const int target = wrap(static_cast<int>(to));
    const int targetSlot = width > 0 ? target / width : 0;
    willBeFirstSlot = targetSlot == 0;
    willBeLastSlot = targetSlot + 1 == slotCount;
    atSelectedSlot = false;
}

void CarouselPosition::moveTo(double t) {
    t = std::clamp(t, 0.0, 1.0);
    current = from + t * (to - from);
    x = wrap(static_cast<int>(current));
}

void CarouselPosition::finish() {
    from = current = to;
    normalise();
}

} // namespace diravazozo5::hmenu
