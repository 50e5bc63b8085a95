#pragma once
// The cross-fade curves of a category tile while the carousel turns. t is the
// rotation fraction; leaving and entering say whether the tile leaves or
// reaches an edge slot.

namespace diravazozo5::hmenu {

// Fade near the ends of the rotation: ((0.2 - t) * 5)^2 when leaving and
// t < 0.2, ((t - 0.8) * 5)^2 when entering and t > 0.8, else 0.
double fadeAtEdges(double t, bool leaving, bool entering);
// Fade around the middle: (2 (0.5 - t))^2 when leaving and t < 0.5,
// (2 (t - 0.5))^2 when entering and t > 0.5, else 0.
double fadeAtMiddle(double t, bool leaving, bool entering);
// True when leaving and t > 0.8, or entering and t < 0.2.
bool inFadeZone(double t, bool leaving, bool entering);

} // namespace diravazozo5::hmenu
