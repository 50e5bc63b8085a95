#pragma once
// What the drawing layer offers beyond the Windows API: the pixels of a top-
// level window's canvas for the back end and tests, icons made from pixels,
// image files or the system's icon set, and where its font setup lives.

#include <string>
#include <vector>

#include <win32/types.h>

namespace win32::gdi {

// A copy of a top-level window's canvas: 0x00RRGGBB per pixel, top-down.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
// Empty when the window has not been painted (or is no top-level window).
Canvas copyCanvas(HWND topLevel);
// Copies a part of the canvas (window coordinates, cut to the canvas) into
// copy, which first takes the canvas's size when it differs (its pixels then
// start black). False when the window has no canvas.
bool copyCanvasPart(HWND topLevel, const RECT& area, Canvas& copy);

// An icon from premultiplied B, G, R, A pixels, top-down.
HICON createIconFromPixels(int width, int height, const uint32_t* premultipliedPixels);
// An icon from a PNG file, scaled to the size; null when the file cannot be
// read as a PNG image. A shared icon survives DestroyIcon, as the icons of
// LR_SHARED loads do.
HICON loadIconFile(const std::string& path, int width, int height, bool shared = false);
// A 32-bit bitmap (a DIB section) from a PNG file; null when unreadable.
HBITMAP loadBitmapFile(const std::string& path);
// The system icons of message boxes (IDI_HAND, IDI_QUESTION,
// IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION), drawn at the size; the
// same handle for the same icon and size; null for another id.
HICON systemIcon(WORD id, int size);

// The project's fontconfig file: adds Debian's fonts-wine (Tahoma) and the
// Liberation and DejaVu faces, with grey anti-aliasing. Tests point
// FONTCONFIG_FILE at it; without that variable the layer adds the wine font
// folder to the system's configuration at the first text call.
std::string projectFontConfigFile();

} // namespace win32::gdi
