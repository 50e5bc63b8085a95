/*
 * Presents a source image scan resized to a target size, one row at a time, using bilinear
 * interpolation. When the two sizes match, every call is passed straight to the source. Otherwise
 * the scan works on pixels with 8 bits per channel in 24 or 32 bits, and puts a converter in front
 * of a source in any other layout. Rows are made on demand: getLineData computes the current row
 * the first time it is asked for. computeRow keeps the upper source row in m_cache and reads the
 * lower one by moving the source, resetting the source when it must go back.
 */
#include "peru/gui/CScalingImageScan.h"

#include <algorithm>
#include <cstring>

#include "peru/CInvalidArgError.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/IImageScanConverterManager.h"

namespace peru::gui {

namespace {

[[noreturn]] void throwBadArgument(const char* argument) {
    throw CInvalidArgError(String("CScalingImageScan::CScalingImageScan"), String(argument),
                           nullptr, &typeid(CScalingImageScan));
}

// 8-bit red, green and blue, 8 or 0 bits of alpha, 24 or 32 bits per pixel.
bool isDirectFormat(const IRGBAPixelFormat& format) {
    return format.getRedBits() == 8 && format.getGreenBits() == 8 && format.getBlueBits() == 8 &&
           (format.getAlphaBits() == 8 || format.getAlphaBits() == 0) &&
           (format.getBitsPerPixel() == 32 || format.getBitsPerPixel() == 24);
}

}  // namespace

CScalingImageScan::CScalingImageScan(IImageScan* source, const CSize* targetSize)
    : m_source(source) {
    if (!source) throwBadArgument("source: null");
    if (!targetSize || targetSize->width < 0 || targetSize->height < 0) {
        throwBadArgument("targetSize: negative or missing");
    }
    m_targetWidth = targetSize->width;
    m_targetHeight = targetSize->height;
    const CRect rect = source->getRect();
    m_sourceWidth = std::max(rect.width, 0);
    m_sourceHeight = std::max(rect.height, 0);
    // With equal sizes m_scaling stays false, so no format, converter or buffers are set up and
    // every method forwards to the source.
    if (m_sourceWidth == m_targetWidth && m_sourceHeight == m_targetHeight) return;

    m_scaling = true;
    const P<IPixelFormat> sourceFormat = source->getPixelFormat();
    const IRGBAPixelFormat* rgba = findRGBAPixelFormat(sourceFormat.get(), true);
    // Direct formats are scaled as they are; the layout is copied into a new CRGBAPixelFormat.
    if (rgba && isDirectFormat(*rgba)) {
        m_format = P<IRGBAPixelFormat>(createObject<CRGBAPixelFormat>(__FILE__, __LINE__, *rgba));
    } else {
        // Other layouts are converted first. An RGBA source without alpha goes to 24 bits with red
        // at 0, green at 8 and blue at 16. Every other source, including one that is not RGBA,
        // goes to the 32-bit layout with alpha at 24.
        if (rgba && rgba->getAlphaBits() == 0) {
            m_format =
                createObject<CRGBAPixelFormat>(__FILE__, __LINE__, 24, 8, 0, 8, 8, 8, 16, 0, 0);
        } else {
            m_format =
                createObject<CRGBAPixelFormat>(__FILE__, __LINE__, 32, 8, 0, 8, 8, 8, 16, 8, 24);
        }
        P<IImageScan> converter;
        getImageScanConverterManager()->createConverter(converter, source, m_format.get());
        // From here on, all reads come through the converter and so arrive in m_format.
        m_source = converter;
    }
    // Every layout chosen above has 24 or 32 bits, so this is 3 or 4.
    m_bytesPerPixel = m_format->getBitsPerPixel() / 8;
    const int64_t outputBytes = int64_t(m_targetWidth) * m_bytesPerPixel;
    const int64_t cacheBytes = int64_t(m_sourceWidth) * m_bytesPerPixel;
    // Row byte counts are computed in 64 bits so a large width cannot overflow before it is
    // compared with the limit.
    if (outputBytes > CRGBAImage::MAX_BUFFER_SIZE || cacheBytes > CRGBAImage::MAX_BUFFER_SIZE) {
        throwBadArgument("targetSize: rows too long");
    }
    // Each buffer has at least one byte, so zero widths still allocate; the trailing () zero-fills
    // it.
    m_output.reset(new uint8_t[size_t(std::max<int64_t>(outputBytes, 1))]());
    m_cache.reset(new uint8_t[size_t(std::max<int64_t>(cacheBytes, 1))]());
}

CRect CScalingImageScan::getRect() const { return CRect(0, 0, m_targetWidth, m_targetHeight); }

P<IPixelFormat> CScalingImageScan::getPixelFormat() const {
    if (!m_scaling) return m_source->getPixelFormat();
    return P<IPixelFormat>(m_format.get());
}

const void* CScalingImageScan::getLineData(int plane) {
    if (!m_scaling) return m_source->getLineData(plane);
    if (plane != 0) throw CInvalidArgError();
    if (!m_rowComputed) {
        computeRow();
        m_rowComputed = true;
    }
    return m_output.get();
}

int CScalingImageScan::getLineLength(int plane) const {
    if (!m_scaling) return m_source->getLineLength(plane);
    if (plane != 0) throw CInvalidArgError();
    return m_format->getBitsPerPixel() * m_targetWidth / 8;
}

int CScalingImageScan::getLine() const {
    if (!m_scaling) return m_source->getLine();
    return m_line;
}

bool CScalingImageScan::nextLine() {
    if (!m_scaling) return m_source->nextLine();
    // reset sets m_line to -1, so the first nextLine after it moves to row 0; the last target row
    // is the final stop.
    if (m_line + 1 >= m_targetHeight) return false;
    ++m_line;
    m_rowComputed = false;
    return true;
}

int CScalingImageScan::skipLines(int count) {
    if (!m_scaling) return m_source->skipLines(count);
    count = std::max(0, std::min(count, m_targetHeight - m_line));
    m_line += count;
    m_rowComputed = false;
    return count;
}

void CScalingImageScan::reset() {
    if (!m_scaling) {
        m_source->reset();
        return;
    }
    m_line = -1;
    // Forgetting the cached row makes computeRow fetch from the source again.
    m_cachedRow = -1;
    m_rowComputed = false;
}

// Moves the source to the row and answers its data; null when the source
// cannot deliver a full row there.
const uint8_t* CScalingImageScan::sourceRow(int row) {
    // The source is only moved forward here, so reaching an earlier row needs a reset to the start
    // first.
    if (row < m_source->getLine()) m_source->reset();
    const int current = m_source->getLine();
    if (row > current) m_source->skipLines(row - current);
    if (m_source->getLine() != row) return nullptr;
    // Short rows are refused so the memcpy and the blending below do not read past the source
    // line.
    if (m_source->getLineLength(0) < m_sourceWidth * m_bytesPerPixel) return nullptr;
    return static_cast<const uint8_t*>(m_source->getLineData(0));
}

void CScalingImageScan::computeRow() {
    const int y = m_line;
    if (y < 0 || y >= m_targetHeight || m_targetWidth == 0 || m_sourceWidth == 0 ||
        m_sourceHeight == 0) {
        return;
    }
    // Maps the target row onto the source so the first and last rows line up. For example, 3
    // target rows over 5 source rows give ys of 0, 2 and 4, and 4 target rows give 0, 1.33, 2.67
    // and 4.
    const double ys = m_targetHeight > 1
                          ? double(y) / double(m_targetHeight - 1) * double(m_sourceHeight - 1)
                          : 0.0;
    const int e = int(ys);
    const double frac = ys - e;
    const size_t rowBytes = size_t(m_sourceWidth) * size_t(m_bytesPerPixel);
    // Only the upper row e is cached, because the next sourceRow call may move the source away
    // from it. Row e+1 is read in place, and the source is left there for the next target row.
    if (m_cachedRow != e) {
        const uint8_t* data = sourceRow(e);
        if (!data) return;
        std::memcpy(m_cache.get(), data, rowBytes);
        m_cachedRow = e;
    }
    const uint8_t* row0 = m_cache.get();
    const uint8_t* row1 = row0;
    // A fraction at or below 0.001 uses row e alone, so the last source row needs no row after it.
    if (frac > 0.001) {
        row1 = sourceRow(e + 1);
        if (!row1) return;
    }
    // Vertical weights are in units of 1/2048. For example, frac 0.25 gives wy1 512 and wy0 1536,
    // and >> 11 divides by 2048 again.
    const int wy1 = int(frac * 2048);
    const int wy0 = 2048 - wy1;
    const int bpp = m_bytesPerPixel;
    uint8_t* out = m_output.get();

    // A single source column is stretched across the whole row, with vertical blending only.
    if (m_sourceWidth == 1) {
        for (int x = 0; x < m_targetWidth; ++x) {
            for (int c = 0; c < bpp; ++c) {
                out[x * bpp + c] = uint8_t((row0[c] * wy0 + row1[c] * wy1) >> 11);
            }
        }
        return;
    }
    // The horizontal step is in 20-bit fixed point. For example, 5 source pixels over 3 target
    // pixels give (4 << 20) / 2, which is 2.0 source pixels per output pixel.
    const int64_t step =
        m_targetWidth > 1 ? (int64_t(m_sourceWidth - 1) << 20) / (m_targetWidth - 1) : 0;
    int64_t position = 0;
    int64_t sourcePixel = 0;
    int wx1 = 0;
    int wx0 = 2048;
    auto blend = [&](uint8_t* target, int64_t first, int64_t second) {
        for (int c = 0; c < bpp; ++c) {
            const int64_t left = row0[first + c] * wy0 + row1[first + c] * wy1;
            const int64_t right = row0[second + c] * wy0 + row1[second + c] * wy1;
            // Two 11-bit weights make the product 2^22 times too large, hence >> 22.
            target[c] = uint8_t((left * wx0 + right * wx1) >> 22);
        }
    };
    for (int x = 0; x < m_targetWidth - 1; ++x) {
        blend(out + x * bpp, sourcePixel * bpp,
              std::min<int64_t>(sourcePixel + 1, m_sourceWidth - 1) * bpp);
        position += step;
        if (position >= (int64_t(1) << 20)) {
            sourcePixel += position >> 20;
            position &= (int64_t(1) << 20) - 1;
        }
        // The 20-bit fraction is cut to an 11-bit weight; for example, a position of 0.5 (1 << 19)
        // gives wx1 1024.
        wx1 = int(position >> 9);
        wx0 = 2048 - wx1;
    }
    // The last output pixel is done outside the loop so its right sample is the final source
    // column. The min keeps its left sample inside the row.
    blend(out + int64_t(m_targetWidth - 1) * bpp,
          std::min<int64_t>(sourcePixel, m_sourceWidth - 1) * bpp,
          int64_t(m_sourceWidth - 1) * bpp);
}

}  // namespace peru::gui
