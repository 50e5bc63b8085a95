/*
 * Time and alpha helpers for the animations. Durations are clamped to a range, and elapsed time
 * becomes a fraction of a duration, or 1 when the duration is not positive. The cross-fade fades
 * the old side out over the first half and the new side in over the second.
 */
#include "diravazozo5/hmenu/animation.h"

#include <algorithm>

namespace diravazozo5::hmenu {

int64_t clampDuration(int64_t value, int64_t lowest, int64_t highest) { return std::clamp(value, lowest, highest); }

double animationFraction(uint64_t now, uint64_t start, int64_t duration) {
    if (duration <= 0) return 1.0;
    return static_cast<double>(now - start) / static_cast<double>(duration);
}

CrossFade crossFadeAt(double t) {
    CrossFade fade;
    fade.outAlpha = std::clamp(1.0 - 2.0 * t, 0.0, 1.0);
    fade.inAlpha = std::clamp(2.0 * (t - 0.5), 0.0, 1.0);
    fade.firstHalf = t < 0.5;
    return fade;
}

} // namespace diravazozo5::hmenu
