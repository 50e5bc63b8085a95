#pragma once

#include <cstdint>

namespace zep {

// One pixel value as the per-pixel functions exchange it.
struct RgbColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// Hue in degrees (0 <= h < 360 from rgbToHsv), saturation 0...1, value 0...255.
struct HsvColor {
    float h = 0;
    float s = 0;
    std::uint8_t v = 0;
};

// The exact conversions the tone and colour operations and the analyser rely
// on, float arithmetic and truncation included.
HsvColor rgbToHsv(RgbColor color);
RgbColor hsvToRgb(float h, float s, std::uint8_t v);

}  // namespace zep
