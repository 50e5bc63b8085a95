#pragma once
// A size that a layout pass is still working out: width and height with a
// flag each that is true once that dimension is settled. A fresh hint is
// 0 by 0 and settled in both dimensions.

#include <cstdint>

#include "peru/gui/CSize.h"

namespace peru::gui {

struct CSizeHint {
    constexpr CSizeHint() = default;
    constexpr CSizeHint(int32_t width, int32_t height, bool widthSet = true, bool heightSet = true)
        : width(width), height(height), widthSet(widthSet), heightSet(heightSet) {}
    constexpr explicit CSizeHint(const CSize& size, bool settled = true)
        : width(size.width), height(size.height), widthSet(settled), heightSet(settled) {}

    constexpr CSize getSize() const { return CSize(width, height); }
    constexpr bool operator==(const CSizeHint&) const = default;

    int32_t width = 0;
    int32_t height = 0;
    bool widthSet = true;
    bool heightSet = true;
};

}  // namespace peru::gui
