#pragma once
// The rectangle of a panel item whose top slides by whole item heights while
// its panel scrolls: slideBy sets the target, setSlideProgress moves it part
// of the way, finishSlide lands on the target.

namespace diravazozo5::hmenu {

struct SlideRect {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    double startTop = 0.0;
    double targetTop = 0.0;
    double currentTop = 0.0;

    // Places the rectangle; any slide ends.
    void set(int x, int y, int w, int h);
    // Adds one height per step (direction clamped to -1 ... 1) to the target.
    bool slideBy(int direction);
    // top at fraction t (clamped to 0 ... 1) between start and target.
    int setSlideProgress(double t);
    void finishSlide();
};

} // namespace diravazozo5::hmenu
