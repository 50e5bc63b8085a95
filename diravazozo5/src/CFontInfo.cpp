/*
 * Describes a font by face, fallback face, height, weight, colour and opacity. The actual fonts
 * are created on demand at the height times the current scale. One font is cached for getFont and
 * one for getScaledFont.
 */
#include "diravazozo5/CFontInfo.h"

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"

namespace diravazozo5 {

namespace {

// Heights below 5, such as 0 from a missing attribute, become 16.
int32_t correctedHeight(int32_t height) { return height < 5 ? 16 : height; }

}  // namespace

CFontInfo::CFontInfo(const peru::String& name_, const peru::String& fallbackName_, int32_t height_, double,
                     bool bold_, uint32_t color_, double opacity_)
    : cachedHeight(correctedHeight(height_)),
      cachedScaledHeight(correctedHeight(height_)),
      name(name_),
      fallbackName(fallbackName_),
      height(correctedHeight(height_)),
      bold(bold_),
      color(color_),
      opacity(std::clamp(opacity_, 0.0, 1.0)) {}

void CFontInfo::setScale(double scale_) { scale = scale_; }

peru::P<peru::gui::IFont> CFontInfo::getFont() {
    // The product is truncated, so height 15 at scale 1.25 gives 18. A changed scale recreates the
    // font on the next call.
    const auto pixels = int32_t(height * scale);
    if (!cachedFont || cachedHeight != pixels) {
        cachedFont = createFont(name, fallbackName, pixels, bold);
        cachedHeight = pixels;
    }
    return cachedFont;
}

peru::P<peru::gui::IFont> CFontInfo::getScaledFont(double factor) {
    // Only one scaled size is cached, so calls that alternate between two factors create a new
    // font each time.
    const auto pixels = int32_t(height * scale * factor);
    if (!cachedScaledFont || cachedScaledHeight != pixels) {
        cachedScaledFont = createFont(name, fallbackName, pixels, bold);
        cachedScaledHeight = pixels;
    }
    return cachedScaledFont;
}

}  // namespace diravazozo5
