/*
 * Converts one 8-bit RGB pixel to hue, saturation and value and back. rgbToHsv takes value from
 * the largest channel and saturation from the spread over it. hsvToRgb picks a sextant from the
 * truncated hue/60 and rounds the three mixed channels to bytes with toByte.
 */
#include "Colors.h"

#include "NumericConversion.h"

#include <algorithm>

namespace zep {

HsvColor rgbToHsv(RgbColor color) {
    const int r = color.r;
    const int g = color.g;
    const int b = color.b;
    const float largest = static_cast<float>(std::max({r, g, b}));
    const float smallest = static_cast<float>(std::min({r, g, b}));
    HsvColor result;
    result.v = static_cast<std::uint8_t>(largest);
    const float delta = largest - smallest;
    // A grey pixel has no spread, so hue and saturation stay 0 and only value is set; this also
    // keeps the division by largest away from 0.
    if (delta < 1e-5f)
        return result;

    result.s = delta / largest;
    float hue;
    // The hue is measured from the largest channel. For example, (255, 128, 0): red is largest,
    // delta 255, so hue is 128/255 × 60 ≈ 30.1.
    if (largest == static_cast<float>(r))
        hue = static_cast<float>(g - b) / delta;
    else if (largest == static_cast<float>(g))
        hue = static_cast<float>(b - r) / delta + 2;
    else
        hue = static_cast<float>(r - g) / delta + 4;
    result.h = static_cast<float>(static_cast<double>(hue) * 60.0);
    // A negative hue comes from g < b when red is largest. For example, (255, 0, 128) gives about
    // -30.1, which wraps to 329.9.
    if (result.h < 0)
        result.h = static_cast<float>(static_cast<double>(result.h) + 360.0);
    return result;
}

RgbColor hsvToRgb(float h, float s, std::uint8_t v) {
    if (s <= 0)
        return {v, v, v};
    // Wrapping 360 to 0 keeps the sector at 0..5; the default case is sector 5 (hues 300 to 360).
    if (h >= 360)
        h = 0;
    h /= 60;
    const int sector = truncateTo<int>(h);
    const float f = h - static_cast<float>(sector);
    const float value = v;
    const std::uint8_t p = toByte((1 - s) * value);
    const std::uint8_t q = toByte((1 - f * s) * value);
    const std::uint8_t t = toByte((1 - (1 - f) * s) * value);
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

}  // namespace zep
