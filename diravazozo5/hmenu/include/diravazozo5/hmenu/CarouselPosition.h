#pragma once
// The place of one tile on the horizontal menu's carousel: its rectangle, the
// animated x of a running rotation and the slot flags that pick the tile's
// edge look. Positions wrap around the row, whose period is the number of
// visible tiles times the cell width.

namespace diravazozo5::hmenu {

struct CarouselPosition {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double from = 0.0;
    double to = 0.0;
    double current = 0.0;
    int itemCount = 0;
    int slotCount = 0;
    int stripLeft = 0;
    int stripRight = 0;
    bool atFirstSlot = false;
    bool atLastSlot = false;
    bool willBeFirstSlot = false;
    bool willBeLastSlot = false;
    bool atSelectedSlot = false;

    // Places the tile at x without animation and sets its slot flags.
    void init(int x, int y, int width, int height, int itemCount, int slotCount, int stripLeft, int stripRight);
    // x moved by whole periods so that it lies on the visible part of the row.
    int wrap(int x) const;
    // Wraps current into x and sets the slot flags; no rotation runs after it.
    void normalise();
    // Starts moving by steps cells (negative: to the left).
    void startRotation(int steps);
    // The position at fraction t (clamped to 0 ... 1) of the running rotation.
    void moveTo(double t);
    // Ends the rotation at its target.
    void finish();
};

} // namespace diravazozo5::hmenu
