#pragma once
// What a drawing call works on: the context, its surface and its clip,
// taken once per call.

#include <memory>
#include <optional>

#include "DeviceContext.h"
#include "Rasterizer.h"

namespace win32gdi {

struct DrawTarget {
    std::shared_ptr<DC> dc;
    const Surface& surface;
    Clip clip;

    DrawTarget(std::shared_ptr<DC> context)
        : dc(std::move(context)), surface(dc->surface()), clip(dc->effectiveClip()) {}
};

// Empty (with ERROR_INVALID_HANDLE) for an unknown context.
inline std::optional<DrawTarget> drawTarget(HDC handle) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return std::nullopt;
    return std::optional<DrawTarget>(std::in_place, std::move(dc));
}

} // namespace win32gdi
