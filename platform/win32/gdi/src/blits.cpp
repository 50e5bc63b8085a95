// Copying pixels between contexts and with DIB memory: BitBlt, StretchBlt,
// AlphaBlend, GetDIBits and SetDIBitsToDevice. A source pixel outside its
// surface is never read; its target pixel stays as it was.

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DrawTarget.h"
#include "GdiObjects.h"

using win32gdi::DC;
using win32gdi::Surface;

namespace {

// Which operand a raster operation reads: only the target, the selected brush's colour, or the
// source DC's pixels.
enum class Source { None, Pattern, Pixels };

// Returns false for any operation outside these nine; stretch then logs it and fails with
// ERROR_INVALID_PARAMETER.
bool sourceOf(DWORD rop, Source& source) {
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT: source = Source::Pixels; return true;
    case PATCOPY:
    case PATINVERT: source = Source::Pattern; return true;
    case BLACKNESS:
    case WHITENESS:
    case DSTINVERT: source = Source::None; return true;
    default: return false;
    }
}

// The bitwise operations act on all 32 bits, so SRCPAINT, SRCAND and SRCINVERT also combine the
// alpha bytes; WHITENESS writes alpha 0, and DSTINVERT flips only the colour bytes.
uint32_t combine(DWORD rop, uint32_t destination, uint32_t source) {
    switch (rop) {
    case SRCCOPY: return source;
    case SRCPAINT: return destination | source;
    case SRCAND: return destination & source;
    case SRCINVERT: return destination ^ source;
    case PATCOPY: return source;
    case PATINVERT: return destination ^ source;
    case BLACKNESS: return 0;
    case WHITENESS: return 0x00FFFFFF;
    case DSTINVERT: return destination ^ 0x00FFFFFF;
    default: return destination;
    }
}

// A copy of the source pixels a call reads, so that a blit within one
// surface reads what was there before it started.
struct SourcePixels {
    // The part of the wanted rectangle that lies on the surface; pixels holds it row by row,
    // packed at the area's own width.
    RECT area{0, 0, 0, 0};
    std::vector<uint32_t> pixels;

    SourcePixels(const Surface& surface, const RECT& wanted) : area(win32core::intersection(wanted, surface.bounds())) {
        const int width = area.right - area.left;
        // An empty overlap leaves pixels empty, and has() is then false for every point.
        if (width <= 0) return;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(area.bottom - area.top));
        for (int y = area.top; y < area.bottom; ++y) {
            std::memcpy(&pixels[static_cast<size_t>(y - area.top) * width], surface.row(y) + area.left,
                        static_cast<size_t>(width) * 4);
        }
    }
    bool has(int x, int y) const { return x >= area.left && x < area.right && y >= area.top && y < area.bottom; }
    // Valid only where has() holds; the index is not checked.
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y - area.top) * static_cast<size_t>(area.right - area.left) + (x - area.left)];
    }
};

void logUnknownRop(DWORD rop) {
    char name[40];
    std::snprintf(name, sizeof name, "raster operation 0x%08X", rop);
    win32core::logNotImplemented(name);
}

// Divides by 255 and rounds to nearest: 255 * 128 gives (32640 + 127) / 255 = 128.
int divide255(int value) { return (value + 127) / 255; }

// All four bytes, alpha included, are split out and blended the same way.
uint32_t blendPixel(uint32_t destination, uint32_t source, BYTE constantAlpha, bool sourceAlpha) {
    int channels[4];
    for (int c = 0; c < 4; ++c) channels[c] = static_cast<int>((source >> (8 * c)) & 0xFF);
    int destinationChannels[4];
    for (int c = 0; c < 4; ++c) destinationChannels[c] = static_cast<int>((destination >> (8 * c)) & 0xFF);
    uint32_t result = 0;
    if (sourceAlpha) {
        // Premultiplied: the source, scaled by the constant alpha, over the target.
        if (constantAlpha != 255) {
            // A source channel of 200 with alpha 128 and constant 255 over a target channel of
            // 100: inverse 127, 100 * 127 / 255 rounds to 50, result 250; sums above 255 are
            // capped.
            for (int& channel : channels) channel = divide255(channel * constantAlpha);
        }
        const int inverse = 255 - channels[3];
        for (int c = 0; c < 4; ++c) {
            const int value = std::min(255, channels[c] + divide255(destinationChannels[c] * inverse));
            result |= static_cast<uint32_t>(value) << (8 * c);
        }
        return result;
    }
    // Without source alpha only the constant weights the mix: constant 128 with source 255 over 0
    // gives (32640 + 127) / 255 = 128.
    for (int c = 0; c < 4; ++c) {
        const int value = divide255(channels[c] * constantAlpha + destinationChannels[c] * (255 - constantAlpha));
        result |= static_cast<uint32_t>(value) << (8 * c);
    }
    return result;
}

// Walks the target rectangle inside the clip with the source pixel each
// target pixel maps to (nearest pixel when the sizes differ; a negative size
// mirrors).
template <class PixelFunction>
void mapPixels(const win32gdi::DrawTarget& target, RECT destination, bool mirrorX, bool mirrorY, POINT sourceOrigin,
               SIZE sourceSize, PixelFunction function) {
    // Samples at pixel centres: target row r maps to source row (2r + 1) * srcHeight / (2 *
    // height), computed in 64 bits. With height 4 and source height 2, rows 0 to 3 map to 0, 0, 1,
    // 1; equal sizes map r to r.
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;
    target.clip.forEachSpan(destination, [&](int y, int left, int right) {
        const int row = y - destination.top;
        int sourceRow = static_cast<int>((static_cast<long long>(row) * 2 + 1) * sourceSize.cy / (2LL * height));
        // Mirroring flips within the source size, so target row 0 then reads the source's last
        // row.
        if (mirrorY) sourceRow = sourceSize.cy - 1 - sourceRow;
        uint32_t* pixels = target.surface.row(y);
        for (int x = left; x < right; ++x) {
            const int column = x - destination.left;
            int sourceColumn = static_cast<int>((static_cast<long long>(column) * 2 + 1) * sourceSize.cx / (2LL * width));
            if (mirrorX) sourceColumn = sourceSize.cx - 1 - sourceColumn;
            // The coordinates passed on may lie outside the source surface; the function decides
            // what to do with them.
            function(pixels[x], sourceOrigin.x + sourceColumn, sourceOrigin.y + sourceRow);
        }
    });
}

// A negative extent moves the start to the other edge and toggles mirroring: x 10 with width -4
// becomes x 6, width 4, mirrored.
void normalise(int& position, int& size, bool& mirrored) {
    if (size >= 0) return;
    position += size;
    size = -size;
    mirrored = !mirrored;
}

BOOL stretch(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
             int srcHeight, DWORD rop) {
    auto target = win32gdi::drawTarget(dest);
    if (!target) return FALSE;
    Source kind = Source::None;
    if (!sourceOf(rop, kind)) {
        logUnknownRop(rop);
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool mirrorX = false;
    bool mirrorY = false;
    // Target and source toggle the same flags, so negative widths on both sides cancel into no
    // mirroring.
    normalise(x, width, mirrorX);
    normalise(y, height, mirrorY);
    normalise(xSrc, srcWidth, mirrorX);
    normalise(ySrc, srcHeight, mirrorY);
    // A zero-size target succeeds without drawing.
    if (width == 0 || height == 0) return TRUE;
    const RECT destination = target->dc->toSurface(RECT{x, y, x + width, y + height});
    if (kind == Source::Pattern) {
        COLORREF colour = 0;
        const auto& brush = target->dc->state.brush;
        // With no selected brush, or one for which brushColour gives no colour, the call returns
        // TRUE and draws nothing.
        if (!brush || !win32gdi::brushColour(static_cast<HBRUSH>(target->dc->state.brushHandle), colour)) return TRUE;
        const uint32_t pattern = win32gdi::pixelOf(colour);
        target->clip.forEachSpan(destination, [&](int row, int left, int right) {
            for (int column = left; column < right; ++column) {
                uint32_t& pixel = target->surface.at(column, row);
                pixel = combine(rop, pixel, pattern);
            }
        });
        return TRUE;
    }
    if (kind == Source::None) {
        target->clip.forEachSpan(destination, [&](int row, int left, int right) {
            for (int column = left; column < right; ++column) {
                uint32_t& pixel = target->surface.at(column, row);
                pixel = combine(rop, pixel, 0);
            }
        });
        return TRUE;
    }
    // The source DC is looked up only for operations that read pixels, so pattern and target-only
    // operations ignore the source handle.
    std::shared_ptr<DC> sourceDC = win32gdi::findDC(source);
    if (!sourceDC) return FALSE;
    if (srcWidth == 0 || srcHeight == 0) return TRUE;
    const POINT sourceOrigin = sourceDC->toSurface(xSrc, ySrc);
    // The snapshot covers the source rectangle cut to its surface, so a blit onto an overlapping
    // area of the same surface reads the old pixels.
    const SourcePixels pixels(sourceDC->surface(),
                              RECT{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + srcWidth, sourceOrigin.y + srcHeight});
    mapPixels(*target, destination, mirrorX, mirrorY, sourceOrigin, SIZE{srcWidth, srcHeight},
              [&](uint32_t& pixel, int sx, int sy) {
                  // A target pixel whose source lies off the source surface keeps its value.
                  if (pixels.has(sx, sy)) pixel = combine(rop, pixel, pixels.at(sx, sy));
              });
    return TRUE;
}

// Accepts only 32-bit BI_RGB with a positive width and a non-zero height; INT32_MIN is refused so
// that std::abs of the height is defined.
bool validDibHeader(const BITMAPINFO* info) {
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB) {
        win32core::logNotImplemented("DIB transfers other than 32-bit BI_RGB");
        return false;
    }
    return header.biWidth > 0 && header.biHeight != 0 && header.biHeight != INT32_MIN;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
    // A zero or negative size draws nothing and succeeds when the target DC exists, so BitBlt
    // never mirrors.
    if (width <= 0 || height <= 0) return win32gdi::findDC(dest) ? TRUE : FALSE;
    return stretch(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    return stretch(dest, x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    auto target = win32gdi::drawTarget(dest);
    std::shared_ptr<DC> sourceDC = win32gdi::findDC(source);
    if (!target || !sourceDC) return FALSE;
    // Unlike stretch, negative sizes are refused rather than mirrored; only AC_SRC_OVER and the
    // AC_SRC_ALPHA flag are accepted.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER ||
        (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const POINT sourceOrigin = sourceDC->toSurface(xSrc, ySrc);
    const RECT sourceRect{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + srcWidth, sourceOrigin.y + srcHeight};
    const RECT sourceBounds = sourceDC->surface().bounds();
    // The whole source rectangle must lie on the source surface, which lets the blend below read
    // pixels.at without calling has().
    if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > sourceBounds.right ||
        sourceRect.bottom > sourceBounds.bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    const SourcePixels pixels(sourceDC->surface(), sourceRect);
    const bool sourceAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    mapPixels(*target, target->dc->toSurface(RECT{x, y, x + width, y + height}), false, false, sourceOrigin,
              SIZE{srcWidth, srcHeight}, [&](uint32_t& pixel, int sx, int sy) {
                  pixel = blendPixel(pixel, pixels.at(sx, sy), blend.SourceConstantAlpha, sourceAlpha);
              });
    return TRUE;
}

// With null bits it only fills in the header, describing the bitmap as 32-bit BI_RGB with a
// positive height, and returns the height; with bits it copies scan lines.
int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    std::shared_ptr<win32gdi::Bitmap> bitmap =
        win32gdi::ObjectTable::instance().find<win32gdi::Bitmap>(handle, win32gdi::Kind::Bitmap);
    // The DC is only checked for existence; the copy reads the bitmap directly.
    if (!win32gdi::findDC(dc) || !bitmap || !info || usage != DIB_RGB_COLORS ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Surface& surface = bitmap->surface;
    if (!bits) {
        info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), surface.width, surface.height, 1, 32, BI_RGB,
                                           static_cast<DWORD>(surface.width * surface.height * 4), 0, 0, 0, 0};
        return surface.height;
    }
    if (!validDibHeader(info) || info->bmiHeader.biWidth != surface.width ||
        std::abs(info->bmiHeader.biHeight) != surface.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Scan lines count from the bottom for a bottom-up request, from the top otherwise.
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    int copied = 0;
    // Copies from scan start for up to lines lines, stopping at the bitmap's last row, and returns
    // how many were copied; with height 10 and a bottom-up request, scan 0 reads surface row 9.
    for (UINT scan = start; scan < start + lines && scan < static_cast<UINT>(surface.height); ++scan) {
        const int y = bottomUp ? surface.height - 1 - static_cast<int>(scan) : static_cast<int>(scan);
        // Output rows are packed at width * 4 bytes, with the row for scan start at the beginning
        // of bits.
        uint8_t* out = static_cast<uint8_t*>(bits) + static_cast<size_t>(scan - start) * surface.width * 4;
        std::memcpy(out, surface.row(y), static_cast<size_t>(surface.width) * 4);
        ++copied;
    }
    return copied;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    auto target = win32gdi::drawTarget(dc);
    if (!target) return 0;
    // Sizes above 0x7FFFFFFF are refused so that they convert to int below.
    if (!bits || usage != DIB_RGB_COLORS || !validDibHeader(info) || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int dibHeight = std::abs(header.biHeight);
    const bool bottomUp = header.biHeight > 0;
    // The caller's memory holds lines scan lines from startScan on, counted
    // from the bottom for a bottom-up DIB and from the top otherwise.
    const long long firstScan = startScan;
    const long long lastScan = std::min<long long>(firstScan + lines, dibHeight);
    if (firstScan >= lastScan) return 0;
    const int rowPixels = header.biWidth;
    const auto* memory = static_cast<const uint32_t*>(bits);
    // Each target row maps to one DIB scan; for a bottom-up DIB with ySrc 0 and height 3, rows 0,
    // 1, 2 read scans 2, 1, 0. Scans outside the buffer's range are skipped.
    for (int row = 0; row < static_cast<int>(height); ++row) {
        // A bottom-up DIB's source y counts up from its bottom left corner.
        const long long sourceY = bottomUp ? static_cast<long long>(ySrc) + (static_cast<long long>(height) - 1 - row)
                                           : static_cast<long long>(ySrc) + row;
        if (sourceY < firstScan || sourceY >= lastScan) continue;
        // The buffer's first row is scan firstScan, and rows are biWidth pixels apart; 32-bit rows
        // need no padding.
        const uint32_t* sourceRow = memory + static_cast<size_t>(sourceY - firstScan) * static_cast<size_t>(rowPixels);
        // Each row's start is converted to surface coordinates on its own, then clipped as a
        // one-pixel-high span.
        const POINT start = target->dc->toSurface(xDest, yDest + row);
        const RECT span{start.x, start.y, start.x + static_cast<int>(width), start.y + 1};
        target->clip.forEachSpan(span, [&](int y, int left, int right) {
            for (int x = left; x < right; ++x) {
                const long long sourceX = static_cast<long long>(xSrc) + (x - span.left);
                // Columns outside the DIB's width leave the target pixel as it was.
                if (sourceX >= 0 && sourceX < rowPixels) target->surface.at(x, y) = sourceRow[sourceX];
            }
        });
    }
    // Returns the number of scans in the buffer's range, whether or not any pixel was drawn.
    return static_cast<int>(lastScan - firstScan);
}
