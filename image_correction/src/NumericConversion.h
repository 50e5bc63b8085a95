#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zep {

// The one conversion of floating-point values to integers in the engine. Many
// of these values come from scripts (NaN, infinities, 1e40), for which a plain
// cast is undefined: NaN gives 0 and everything else is clamped to the target's
// range first. Values inside the range truncate toward zero as a cast does.
template <class Integer>
Integer truncateTo(double value, Integer low = std::numeric_limits<Integer>::min(),
                   Integer high = std::numeric_limits<Integer>::max()) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<Integer>(value);
}

// A sample: truncated toward zero and limited to 0...255.
inline std::uint8_t toByte(double value) {
    return truncateTo<std::uint8_t>(value);
}

// Whether truncating value toward zero gives a 32-bit signed integer.
inline bool fitsInt32(double value) {
    return value > -2147483649.0 && value < 2147483648.0;
}

}  // namespace zep
