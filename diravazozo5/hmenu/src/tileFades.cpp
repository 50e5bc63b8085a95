/*
 * Fade weights for a tile during a rotation, squared so they ease. fadeAtEdges is non-zero only in
 * the first fifth of t for a leaving tile or the last fifth for an entering one. fadeAtMiddle uses
 * the halves around 0.5. inFadeZone reports the opposite fifths. Negative t counts as 0.
 */
#include "diravazozo5/hmenu/tileFades.h"

namespace diravazozo5::hmenu {

namespace {
double squared(double value) { return value * value; }
} // namespace

double fadeAtEdges(double t, bool leaving, bool entering) {
    if (t < 0.0) t = 0.0;
    // leaving is tested first, so a tile both leaving and entering at t below 0.2 takes this
    // curve. At t = 0.1, (0.2 - 0.1) × 5 = 0.5, squared 0.25.
    if (leaving && t < 0.2) return squared((0.2 - t) * 5.0);
    if (entering && t > 0.8) return squared((t - 0.8) * 5.0);
    return 0.0;
}

double fadeAtMiddle(double t, bool leaving, bool entering) {
    if (t < 0.0) t = 0.0;
    if (leaving && t < 0.5) return squared(2.0 * (0.5 - t));
    if (entering && t > 0.5) return squared(2.0 * (t - 0.5));
    return 0.0;
}

bool inFadeZone(double t, bool leaving, bool entering) {
    if (t < 0.0) t = 0.0;
    return (leaving && t > 0.8) || (entering && t < 0.2);
}

} // namespace diravazozo5::hmenu
