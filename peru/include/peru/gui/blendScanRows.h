#pragma once
// Combining the rows of a 32-bit scan (alpha in the top byte) with a 32-bit
// destination buffer: a plain copy, blending onto an opaque destination and
// compositing onto a destination with its own alpha. Each function reads
// `height` rows of `width` pixels starting at column srcX of every scan row
// and answers false when the scan ended early (the rows done stay written).

#include <cstdint>

#include "peru/gui/IImageScan.h"

namespace peru::gui {

// Copy (copy and opacity 1), opaque blending, or compositing.
bool blendScanRows(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                   double opacity, bool destinationOpaque, bool copy);
bool blendScanRowsOpaque(void* dst, int stride, IImageScan* scan, int srcX, int width, int height);
bool blendScanRowsOpaque(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                         double opacity);
bool compositeScanRows(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                       double opacity);

}  // namespace peru::gui
