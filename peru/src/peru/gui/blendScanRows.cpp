/*
 * Copies or alpha-blends rows of 32-bit pixels read from an image scan into a destination buffer
 * whose rows lie stride bytes apart. blendScanRows picks one of three paths: a plain row copy, a
 * blend onto an opaque destination, or a full composite that also computes the result alpha. Each
 * path hands a per-row function to forEachRow, which pulls one scan line per destination row and
 * checks the requested columns. Weights come from the shared opacity factor table. A false return
 * tells the caller the scan ended before height rows were done.
 */
#include "peru/gui/blendScanRows.h"

#include <cstring>

#include "peru/CInvalidArgError.h"
#include "peru/gui/COpacityFactorTable.h"

namespace peru::gui {

namespace {

// memcpy reads four bytes at any alignment; the word is in host byte order and alpha is taken from
// its top eight bits.
uint32_t loadWord(const uint8_t* pixel) {
    uint32_t value;
    std::memcpy(&value, pixel, 4);
    return value;
}

void storeWord(uint8_t* pixel, uint32_t value) { std::memcpy(pixel, &value, 4); }

// The row loop shared by all methods: combine(destinationRow, sourceRow)
// handles the `width` pixels of one row.
template <class Combine>
bool forEachRow(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                Combine combine) {
    // Height is not checked: a zero or negative height runs no rows and returns true.
    if (!scan || srcX < 0 || width < 0) {
        throw CInvalidArgError(String("blendScanRows"), String("scan, srcX or width"));
    }
    uint8_t* destination = static_cast<uint8_t*>(dst);
    for (int row = 0; row < height; ++row) {
        // Running out of scan lines stops early with false; rows already written stay written.
        if (!scan->nextLine()) return false;
        const auto* line = static_cast<const uint8_t*>(scan->getLineData(0));
        // The columns asked for must lie inside the scan's row.
        if (!line || (int64_t(srcX) + width) * 4 > scan->getLineLength(0)) {
            throw CInvalidArgError(String("blendScanRows"),
                                   String("srcX and width: outside the row"));
        }
        combine(destination, line + int64_t(srcX) * 4);
        destination += stride;
    }
    return true;
}

uint32_t effectiveAlpha(uint32_t alpha, double opacity) {
    // Exactly 1.0 keeps the alpha untouched; otherwise the product is truncated, so alpha 200 at
    // opacity 0.5 gives 100.
    return opacity == 1.0 ? alpha : uint32_t(double(alpha) * opacity);
}

void blendOpaqueRow(uint8_t* destination, const uint8_t* source, int width, double opacity) {
    const COpacityFactorTable& factors = COpacityFactorTable::getInstance();
    for (int x = 0; x < width; ++x, destination += 4, source += 4) {
        const uint32_t s = loadWord(source);
        const uint32_t d = loadWord(destination);
        const uint32_t alpha = effectiveAlpha(s >> 24, opacity);
        const uint32_t sourceFactor = factors[int(alpha)];
        // The weights are looked up for alpha and for its complement, so the source and
        // destination shares are indexed by amounts that add up to 255.
        const uint32_t destinationFactor = factors[int(255 - alpha)];
        // The destination counts as opaque, so the result alpha is always 255 and only the three
        // low channels are mixed.
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t channel = (((s >> shift) & 0xFF) * sourceFactor +
                                      ((d >> shift) & 0xFF) * destinationFactor) >>
                                     16;
            out |= channel << shift;
        }
        storeWord(destination, out);
    }
}

void compositeRow(uint8_t* destination, const uint8_t* source, int width, double opacity) {
    const COpacityFactorTable& factors = COpacityFactorTable::getInstance();
    for (int x = 0; x < width; ++x, destination += 4, source += 4) {
        const uint32_t s = loadWord(source);
        const uint32_t d = loadWord(destination);
        const uint32_t sourceAlpha = s >> 24;
        const uint32_t destinationAlpha = d >> 24;
        const uint32_t alpha = effectiveAlpha(sourceAlpha, opacity);
        const uint32_t sourceFactor = factors[int(alpha)];
        const uint32_t destinationWeight =
            ((factors[int(255 - alpha)] >> 2) * factors[int(destinationAlpha)]) >> 14;
        // Result alpha from the raw source and destination alphas: both at 128 give 255 - (127·127
        // >> 8) = 255 - 63 = 192, and either at 255 gives 255.
        const uint32_t outAlpha = 255 - (((255 - sourceAlpha) * (255 - destinationAlpha)) >> 8);
        uint32_t out = outAlpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t channel = (((s >> shift) & 0xFF) * sourceFactor +
                                      ((d >> shift) & 0xFF) * destinationWeight) >>
                                     16;
            out |= channel << shift;
        }
        storeWord(destination, out);
    }
}

}  // namespace

bool blendScanRows(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                   double opacity, bool destinationOpaque, bool copy) {
    // The straight copy is only taken at full opacity; with copy set and partial opacity the
    // pixels are blended instead.
    if (copy && opacity == 1.0) {
        return forEachRow(dst, stride, scan, srcX, width, height,
                          [width](uint8_t* destination, const uint8_t* source) {
                              std::memcpy(destination, source, size_t(width) * 4);
                          });
    }
    // The blend and composite paths both receive the opacity, so effectiveAlpha applies it per
    // pixel.
    if (destinationOpaque)
        return blendScanRowsOpaque(dst, stride, scan, srcX, width, height, opacity);
    return compositeScanRows(dst, stride, scan, srcX, width, height, opacity);
}

bool blendScanRowsOpaque(void* dst, int stride, IImageScan* scan, int srcX, int width, int height) {
    return forEachRow(dst, stride, scan, srcX, width, height,
                      [width](uint8_t* destination, const uint8_t* source) {
                          blendOpaqueRow(destination, source, width, 1.0);
                      });
}

bool blendScanRowsOpaque(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                         double opacity) {
    // Full opacity goes to the overload that passes 1.0 to each row, so effectiveAlpha keeps the
    // source alpha exactly.
    if (opacity == 1.0) return blendScanRowsOpaque(dst, stride, scan, srcX, width, height);
    return forEachRow(dst, stride, scan, srcX, width, height,
                      [width, opacity](uint8_t* destination, const uint8_t* source) {
                          blendOpaqueRow(destination, source, width, opacity);
                      });
}

bool compositeScanRows(void* dst, int stride, IImageScan* scan, int srcX, int width, int height,
                       double opacity) {
    return forEachRow(dst, stride, scan, srcX, width, height,
                      [width, opacity](uint8_t* destination, const uint8_t* source) {
                          compositeRow(destination, source, width, opacity);
                      });
}

}  // namespace peru::gui
