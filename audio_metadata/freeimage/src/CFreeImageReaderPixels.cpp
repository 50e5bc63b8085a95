// The image reader: geometry and pixel output.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CFreeImageReader.h"
#include "freeimage/CError.h"
#include "peru/CStringFormat.h"
#include "peru/createObject.h"

namespace freeimage {

namespace {

// Rounds half away from zero: 2.5 gives 3, −2.5 gives −3.
int roundToInt(float value) {
    return int(value < 0 ? value - 0.5f : value + 0.5f);
}

// Truncates toward zero: 1000 × 0.3333 gives 333.
int32_t truncatedPart(int32_t size, double fraction) {
    return int32_t(size * fraction);
}

} // namespace

// Only stored: makeLoadFlags, openInt and computeGeometry read these at the next open.
void CFreeImageReader::setTargetSize(int width, int height, bool allowEnlarge, bool fitToTarget) {
    m_targetWidth = width;
    m_targetHeight = height;
    m_allowEnlarge = allowEnlarge;
    m_fitToTarget = fitToTarget;
}

// Fractions of the turned picture, applied by computeGeometry at the next open.
void CFreeImageReader::setCropRect(double left, double top, double width, double height) {
    m_crop[0] = left;
    m_crop[1] = top;
    m_crop[2] = width;
    m_crop[3] = height;
}

// A target with both sides positive wins; otherwise the crop size is reported.
int CFreeImageReader::getWidth() {
    return m_targetWidth > 0 && m_targetHeight > 0 ? m_targetWidth : m_cropWidth;
}

int CFreeImageReader::getHeight() {
    return m_targetWidth > 0 && m_targetHeight > 0 ? m_targetHeight : m_cropHeight;
}

// Left, top, right, bottom of the placed picture; without one, the whole target.
ImageRect CFreeImageReader::getImageRect() {
    if (m_outputWidth > 0 && m_outputHeight > 0)
        return {m_outputLeft, m_outputTop, m_outputLeft + m_outputWidth, m_outputTop + m_outputHeight};
    return {0, 0, m_targetWidth, m_targetHeight};
}

peru::P<peru::gui::CRGBAPixelFormat> CFreeImageReader::getPixelFormat() {
    if (m_bytesPerPixel == 3) return peru::createObject<peru::gui::CRGBAPixelFormat>(__FILE__, __LINE__, 24, 8, 16, 8, 8, 8, 0, 0, 0);
    return peru::createObject<peru::gui::CRGBAPixelFormat>(__FILE__, __LINE__, 32, 8, 16, 8, 8, 8, 0, 8, 24);
}

// Example: a 1000x800 picture with crop 0.1, 0.1, 0.5, 0.5 gives left 100, top 80, 500x400; a
// 300x300 target with fitting gives scale min(0.6, 0.75) = 0.6, output 300x240 at left 0, top 30.
// Without fitting the target becomes 500x400 and the output equals the crop.
void CFreeImageReader::computeGeometry(FIBITMAP* bitmap) {
    // The crop and picture fields are zeroed first, so a null bitmap leaves them all 0.
    m_cropWidth = m_cropHeight = m_cropLeft = m_cropTop = m_imageWidth = m_imageHeight = 0;
    if (!bitmap) return;
    m_imageWidth = int32_t(FreeImage_GetWidth(bitmap));
    m_imageHeight = int32_t(FreeImage_GetHeight(bitmap));
    // A crop reaching past the picture is cut at its edges, so that the
    // pixel output never addresses outside the bitmap.
    m_cropLeft = std::clamp(truncatedPart(m_imageWidth, m_crop[0]), 0, m_imageWidth);
    m_cropTop = std::clamp(truncatedPart(m_imageHeight, m_crop[1]), 0, m_imageHeight);
    m_cropWidth = std::clamp(truncatedPart(m_imageWidth, m_crop[2]), 0, m_imageWidth - m_cropLeft);
    m_cropHeight = std::clamp(truncatedPart(m_imageHeight, m_crop[3]), 0, m_imageHeight - m_cropTop);
    if (m_targetWidth <= 0 || m_targetHeight <= 0 || !m_fitToTarget) {
        m_targetWidth = m_cropWidth;
        m_targetHeight = m_cropHeight;
    }
    // An empty crop or canvas skips scaling; the output takes the crop size.
    if (m_cropWidth <= 0 || m_cropHeight <= 0 || m_targetWidth <= 0 || m_targetHeight <= 0) {
        m_outputWidth = m_cropWidth;
        m_outputHeight = m_cropHeight;
        return;
    }
    float scale = std::min(float(m_targetWidth) / float(m_cropWidth), float(m_targetHeight) / float(m_cropHeight));
    // Without enlarging, a 200x100 crop in a 400x400 target stays 200x100 and sits at 100, 150.
    if (!m_allowEnlarge) scale = std::min(scale, 1.0f);
    m_outputWidth = roundToInt(float(m_cropWidth) * scale);
    m_outputHeight = roundToInt(float(m_cropHeight) * scale);
    m_outputLeft = (m_targetWidth - m_outputWidth) / 2;
    m_outputTop = (m_targetHeight - m_outputHeight) / 2;
}

// Paints black, with m_fillAlpha as fourth byte for 4-byte pixels, over the half-open ranges
// x0..x1 and y0..y1; empty ranges write nothing.
void CFreeImageReader::fillRect(uint8_t* buffer, int stride, int x0, int x1, int y0, int y1) const {
    if (x0 == x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* pixel = buffer + int64_t(y) * stride + int64_t(x0) * m_bytesPerPixel;
        for (int x = x0; x < x1; ++x, pixel += m_bytesPerPixel) {
            pixel[0] = pixel[1] = pixel[2] = 0;
            if (m_bytesPerPixel == 4) pixel[3] = uint8_t(m_fillAlpha);
        }
    }
}

// The stride may be negative; only its size, in whole pixels, is compared with the target width.
// The four bands around the output rectangle are filled, then the picture: with a 300x240 output
// at top 30 of a 300x300 canvas, rows 0 to 29 and 270 to 299 are filled and the side bands are
// empty.
void CFreeImageReader::copyPixels(void* buffer, int stride) {
    if (!buffer || stride == 0 || !m_bitmap) return;
    const int rowPixels = std::abs(stride) / m_bytesPerPixel;
    if (rowPixels < m_targetWidth) {
        peru::CStringFormat text{
            peru::String("The given buffer has a line distance of %d pixels of %d bytes each. Expected are %d pixels.")};
        text.push(rowPixels).push(m_bytesPerPixel).push(m_targetWidth);
        m_log->logWarning("CFreeImageReader", text.getText());
        // Rows that short would overlap: nothing is written.
        throw CError(0, describe());
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    const int outputBottom = m_outputTop + m_outputHeight;
    fillRect(bytes, stride, 0, m_targetWidth, 0, m_outputTop);
    fillRect(bytes, stride, 0, m_targetWidth, outputBottom, m_targetHeight);
    fillRect(bytes, stride, 0, m_outputLeft, m_outputTop, outputBottom);
    fillRect(bytes, stride, m_outputLeft + m_outputWidth, m_targetWidth, m_outputTop, outputBottom);
    if (m_bytesPerPixel == 3) {
        copyPixels3(bytes, stride);
    } else {
        copyPixels4(bytes, stride);
    }
}

// Cuts the crop out with FreeImage_Copy when it is not the whole picture, then rescales to the
// output's longer side when that differs. FreeImage stores rows bottom-up, so destination row i
// takes scan line m_outputHeight − 1 − i.
void CFreeImageReader::copyPixels3(uint8_t* buffer, int stride) {
    FIBITMAP* source = m_bitmap;
    FIBITMAP* made = nullptr;
    if (m_cropLeft != 0 || m_cropTop != 0 || m_cropWidth != m_imageWidth || m_cropHeight != m_imageHeight) {
        made = FreeImage_Copy(m_bitmap, m_cropLeft, m_cropTop, m_cropLeft + m_cropWidth, m_cropTop + m_cropHeight);
        if (!made) {
            setMessage("openInt: Crop failed for %s");
            throw CError(0, describe());
        }
        source = made;
    }
    const int largest = std::max(m_outputWidth, m_outputHeight);
    if (largest > 0 && unsigned(largest) != std::max(FreeImage_GetWidth(source), FreeImage_GetHeight(source))) {
        FIBITMAP* scaled = FreeImage_MakeThumbnail(source, largest, TRUE);
        // The cropped copy is freed once the thumbnail exists or has failed; made then owns the
        // thumbnail.
        if (made) FreeImage_Unload(made);
        if (!scaled) {
            setMessage("openInt: MakeThumbnail failed for %s");
            throw CError(0, describe());
        }
        made = source = scaled;
    }
    // The thumbnail can come out a row or a column short, or in another depth:
    // only what it has is copied, the rest of the picture area stays zero.
    const int sourceRows = int(FreeImage_GetHeight(source));
    const bool sameDepth = FreeImage_GetBPP(source) == 24;
    const size_t rowBytes = size_t(m_outputWidth) * 3;
    const size_t copied = sameDepth ? std::min(rowBytes, size_t(FreeImage_GetWidth(source)) * 3) : 0;
    for (int i = 0; i < m_outputHeight; ++i) {
        uint8_t* target = buffer + int64_t(m_outputTop + i) * stride + int64_t(m_outputLeft) * 3;
        const int line = m_outputHeight - 1 - i;
        const BYTE* row = line < sourceRows ? FreeImage_GetScanLine(source, line) : nullptr;
        const size_t count = row ? copied : 0;
        if (count) std::memcpy(target, row, count);
        std::memset(target + count, 0, rowBytes - count);
    }
    if (made) FreeImage_Unload(made);
}

// Reads straight from the 4-byte bitmap: nearest when the output equals the crop, bilinear
// otherwise. Example: in an 800-high picture a crop at top 80, height 400 starts at stored row
// 320; with the canvas's last row as base and the stride negated, a 300-high canvas with output
// top 30 and height 240 gets dstY 30, so the crop's bottom row lands on canvas row 269.
void CFreeImageReader::copyPixels4(uint8_t* buffer, int stride) {
    const bool plain = m_outputWidth == m_cropWidth && m_outputHeight == m_cropHeight;
    const BYTE* bits = FreeImage_GetBits(m_bitmap);
    if (!bits || m_outputWidth <= 0 || m_outputHeight <= 0) return;
    const int sourceStride = int(FreeImage_GetPitch(m_bitmap));
    const uint8_t* start =
        bits + int64_t(m_imageHeight - m_cropTop - m_cropHeight) * sourceStride + int64_t(m_cropLeft) * 4;
    uint8_t* base = buffer + int64_t(m_targetHeight - 1) * stride;
    const int row = m_targetHeight - m_outputTop - m_outputHeight;
    (plain ? &scaleNearest : &scaleBilinear)(start, m_cropWidth, m_cropHeight, sourceStride, base, m_outputLeft, row,
                                             m_outputWidth, m_outputHeight, -stride);
}

// 16.16 fixed point with step (src − 1)/(dst − 1), so first and last destination pixels hit first
// and last source pixels: 5 source columns into 3 gives step 2 and columns 0, 2, 4. Equal sizes
// step exactly one pixel; one destination pixel takes the first source pixel.
void CFreeImageReader::scaleNearest(const uint8_t* src, int srcWidth, int srcHeight, int srcStride, uint8_t* dst,
                                    int dstX, int dstY, int dstWidth, int dstHeight, int dstStride) {
    const int64_t stepY = dstHeight > 1 ? (int64_t(srcHeight) * 65536 - 65536) / (dstHeight - 1) : 0;
    const int64_t stepX = dstWidth > 1 ? (int64_t(srcWidth) * 65536 - 65536) / (dstWidth - 1) : 0;
    int64_t accY = 0;
    for (int y = 0; y < dstHeight; ++y, accY += stepY) {
        const uint8_t* source = src + (accY >> 16) * srcStride;
        uint8_t* target = dst + int64_t(dstY + y) * dstStride;
        int64_t accX = 0;
        for (int x = dstX; x < dstX + dstWidth; ++x, accX += stepX)
            std::memcpy(target + int64_t(x) * 4, source + (accX >> 16) * 4, 4);
    }
}

// Positions are 12.20 fixed point with the same end-to-end step; the top 7 bits of each fraction
// give weights 0..127 against 128, and the four weight products sum to 16384, so >> 14 restores
// the byte range. With 3 source columns into 5 the step is 0.5, giving columns 0, 0.5 (wx 64, an
// even mix), 1, 1.5, and the last column is blended from the last source column so rounding never
// reads past the right edge.
void CFreeImageReader::scaleBilinear(const uint8_t* src, int srcWidth, int srcHeight, int srcStride, uint8_t* dst,
                                     int dstX, int dstY, int dstWidth, int dstHeight, int dstStride) {
    const int64_t stepY = dstHeight > 1 ? (int64_t(srcHeight - 1) << 20) / (dstHeight - 1) : 0;
    const int64_t stepX = dstWidth > 1 ? (int64_t(srcWidth - 1) << 20) / (dstWidth - 1) : 0;
    // A one-column source uses its own column as the right neighbour.
    const int right = srcWidth != 1 ? 1 : 0;
    const uint8_t* lastRow = src + int64_t(srcHeight - 1) * srcStride;
    const int lastColumn = dstX + dstWidth - 1;
    const auto blend = [](const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, int wx, int wy,
                          uint8_t* out) {
        for (int k = 0; k < 4; ++k) {
            out[k] = uint8_t((a[k] * (128 - wx) * (128 - wy) + b[k] * wx * (128 - wy) + c[k] * (128 - wx) * wy +
                              d[k] * wx * wy) >> 14);
        }
    };
    const uint8_t* r = src;
    int64_t fracY = 0;
    for (int y = 0; y < dstHeight; ++y) {
        // The lower row is clamped to the last one so the bottom edge never reads below the
        // source.
        const uint8_t* r2 = std::min(r + srcStride, lastRow);
        const int wy = int(fracY >> 13);
        uint8_t* target = dst + int64_t(dstY + y) * dstStride;
        int64_t i = 0;
        int64_t fracX = 0;
        int wx = 0;
        for (int x = dstX; x < lastColumn; ++x) {
            blend(r + i * 4, r + (i + right) * 4, r2 + i * 4, r2 + (i + right) * 4, wx, wy, target + int64_t(x) * 4);
            const int64_t acc = fracX + stepX;
            i += acc >> 20;
            fracX = acc & 0xFFFFF;
            wx = int(fracX >> 13);
        }
        const int64_t last = int64_t(srcWidth - 1) * 4;
        blend(r + i * 4, r + last, r2 + i * 4, r2 + last, wx, wy, target + int64_t(lastColumn) * 4);
        const int64_t acc = fracY + stepY;
        r += (acc >> 20) * srcStride;
        fracY = acc & 0xFFFFF;
    }
}

// Builds a target-sized image with rows of width × bytes per pixel and fills it through
// copyPixels, whose CError passes through.
peru::P<peru::gui::CRGBAImage> CFreeImageReader::createImage() {
    const peru::P<peru::gui::CRGBAPixelFormat> format = getPixelFormat();
    peru::P<peru::gui::CRGBAImage> image = peru::createObject<peru::gui::CRGBAImage>(
        __FILE__, __LINE__, peru::gui::CSize(m_targetWidth, m_targetHeight), *format, m_targetWidth * m_bytesPerPixel);
    copyPixels(image->getPixels(), image->getStride());
    return image;
}

} // namespace freeimage
