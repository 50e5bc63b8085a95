#pragma once
// The timing arithmetic shared by the horizontal menu's animations: each
// paint derives its progress from the tick count, the start and a clamped
// duration.

#include <cstdint>

namespace diravazozo5::hmenu {

// A duration setting clamped into lowest ... highest milliseconds.
int64_t clampDuration(int64_t value, int64_t lowest, int64_t highest);
// (now - start) / duration as a real; 1 when duration is not positive.
double animationFraction(uint64_t now, uint64_t start, int64_t duration);

// The two halves of the description panel's cross-fade at fraction t: the
// old texts fade out in the first half, the new ones in during the second.
struct CrossFade {
    double outAlpha = 1.0;
    double inAlpha = 0.0;
    bool firstHalf = true;
};
CrossFade crossFadeAt(double t);

} // namespace diravazozo5::hmenu
