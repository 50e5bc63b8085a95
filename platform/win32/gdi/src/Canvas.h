#pragma once
// The canvas of a top-level window: one surface the size of the window's
// rectangle, into which the window and all its children are drawn. A canvas
// lives until its window is destroyed; a resized window gets a new canvas
// with the old pixels copied into its top-left corner.

#include <memory>
#include <vector>

#include <win32/types.h>

#include "Surface.h"

namespace win32gdi {

struct Canvas {
    Surface surface;
    std::vector<uint32_t> pixels;
};

// The window's canvas at its current size, made or resized as needed.
std::shared_ptr<Canvas> canvasFor(HWND topLevel, SIZE size);
// The canvas as it is; null when none was made.
std::shared_ptr<Canvas> existingCanvas(HWND topLevel);
void forgetCanvas(HWND topLevel);

} // namespace win32gdi
