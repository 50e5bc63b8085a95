/*
 * Holds an image of packed RGBA pixels whose buffer is either allocated and tracked here or
 * supplied by the caller. Rows lie a stride apart, and a negative stride stores them bottom-up.
 * Every constructor goes through initialize, which checks format, size and stride before setting
 * any member; some constructors then copy rows in from a scan. Scans are CRGBAImageScan objects,
 * wrapped in a converter from the scan converter manager when another format is requested.
 * m_opaque becomes true only through fill or setAlpha with opacity 1.0, or when updateOpaque finds
 * every alpha full.
 */
#include "peru/gui/CRGBAImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "imageScaling.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/cast.h"
#include "peru/gui/CImageConversionError.h"
#include "peru/gui/CRGBAImageScan.h"
#include "peru/gui/IImageScanConverterManager.h"
#include "peru/stringConv.h"
#include "pixelAccess.h"

namespace peru::gui {

namespace {

[[noreturn]] void throwBadArgument(const char* method, const std::string& argument) {
    throw CInvalidArgError(String(method), String(argument.c_str()), nullptr, &typeid(CRGBAImage));
}

}  // namespace

IRGBAImage* findRGBAImage(IBase* object, bool followDelegate) {
    return tryCast<IRGBAImage>(object, followDelegate);
}

const IRGBAImage* findRGBAImage(const IBase* object, bool followDelegate) {
    return tryCast<IRGBAImage>(object, followDelegate);
}

CRGBAImage::CRGBAImage(const CSize& size, const IRGBAPixelFormat& format, int stride)
    : m_format(format) {
    initialize(nullptr, size, stride, true);
}

CRGBAImage::CRGBAImage(void* data, const CSize& size, const IRGBAPixelFormat& format, int stride,
                       bool ownsData)
    : m_format(format) {
    initialize(data, size, stride, ownsData);
}

CRGBAImage::CRGBAImage(const IImage& source, const IRGBAPixelFormat& format, int stride)
    : m_format(format) {
    initialize(nullptr, source.getSize(), stride, true);
    // If copying throws, no destructor runs for the half-built object, so the buffer is released
    // here before rethrowing.
    try {
        P<IImageScan> scan = source.createScan(&m_format, nullptr, true, nullptr);
        // Rows beyond the end of the scan, or rows without data, stay as allocated.
        copyRowsFrom(*scan);
    } catch (...) {
        freeBuffer();
        throw;
    }
}

CRGBAImage::CRGBAImage(IImageScan& scan, const IRGBAPixelFormat& format, int stride)
    : m_format(format) {
    const CRect rect = scan.getRect();
    initialize(nullptr, CSize(rect.width, rect.height), stride, true);
    try {
        P<IImageScan> converter;
        getImageScanConverterManager()->createConverter(converter, &scan, &m_format);
        copyRowsFrom(*converter);
    } catch (...) {
        freeBuffer();
        throw;
    }
}

CRGBAImage::~CRGBAImage() { freeBuffer(); }

// Sets every buffer member from the arguments without releasing any buffer held before; scale
// keeps the old buffer itself and frees it afterwards.
void CRGBAImage::initialize(void* data, const CSize& size, int stride, bool ownsData) {
    static constexpr const char* method = "CRGBAImage::CRGBAImage";
    if (!m_format.isWellFormed()) {
        throwBadArgument(method, "format: " + std::string(static_cast<const char*>(
                                                  toUTF8String(m_format.toString()).getData())));
    }
    if (size.width < 0 || size.height < 0) {
        throwBadArgument(
            method, "size: " + std::to_string(size.width) + " x " + std::to_string(size.height));
    }
    const int bytesPerPixel = m_format.getBytesPerPixel();
    const int64_t rowBytes = int64_t(bytesPerPixel) * size.width;
    // A stride of 0 means packed rows; for example, width 3 at 4 bytes per pixel gives 12.
    if (stride == 0) {
        if (rowBytes > MAX_BUFFER_SIZE) throwBadArgument(method, "size: rows too long");
        stride = int(rowBytes);
    }
    const int64_t absStride = stride < 0 ? -int64_t(stride) : int64_t(stride);
    if (size.height > 0 && absStride < rowBytes) {
        throwBadArgument(method, "stride: " + std::to_string(stride) + " is shorter than a row");
    }
    const int64_t bufferSize = absStride * size.height;
    // Only a buffer allocated here is limited in size; a supplied buffer is taken as it is.
    if (!data && bufferSize > MAX_BUFFER_SIZE) {
        throwBadArgument(method, "size: " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " needs " +
                                     std::to_string(bufferSize) + " bytes");
    }
    // The tracker is looked up on the first call only.
    if (!m_tracker) m_tracker = getGlobalObject<IAllocationTracker>();

    uint8_t* buffer = nullptr;
    bool owned = false;
    if (bufferSize > 0 && data) {
        buffer = static_cast<uint8_t*>(data);
        owned = ownsData;
    } else if (bufferSize > 0) {
        m_tracker->allocated(int(bufferSize));
        buffer = new uint8_t[size_t(bufferSize)];
        owned = true;
    } else if (data && ownsData) {
        delete[] static_cast<uint8_t*>(data);
    }
    m_width = size.width;
    m_height = size.height;
    m_bytesPerPixel = bytesPerPixel;
    m_stride = stride;
    m_bufferSize = bufferSize;
    m_buffer = buffer;
    m_ownsData = owned;
    // With a negative stride, m_pixels points at the last row in memory. For example, width 3 at 4
    // bytes per pixel with stride -16 and height 2 gives absStride 16, a 32-byte buffer and
    // m_pixels at buffer + 16.
    m_pixels = !buffer || stride >= 0 ? buffer : buffer + absStride * (size.height - 1);
    m_opaque = false;
}

void CRGBAImage::freeBuffer() {
    if (m_buffer && m_ownsData) {
        m_tracker->released(int(m_bufferSize));
        delete[] m_buffer;
    }
    // Pointers and size are cleared, so a second call does nothing.
    m_buffer = nullptr;
    m_pixels = nullptr;
    m_bufferSize = 0;
}

void CRGBAImage::copyRowsFrom(IImageScan& scan) {
    const int64_t rowBytes = int64_t(m_bytesPerPixel) * m_width;
    for (int y = 0; y < m_height; ++y) {
        if (!scan.nextLine()) break;
        const int length = scan.getLineLength(0);
        const void* line = scan.getLineData(0);
        if (!line) continue;
        // At most one row is copied; a shorter line leaves the rest of the row untouched.
        std::memcpy(rowAt(y), line, size_t(std::min<int64_t>(length, rowBytes)));
    }
}

P<IPixelFormat> CRGBAImage::getPixelFormat() const {
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

P<IRGBAPixelFormat> CRGBAImage::getRGBAPixelFormat() const {
    return P<IRGBAPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

P<IImageScan> CRGBAImage::makeScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                   IImageScanConverterFactory* factory, bool mustConvert) const {
    IRGBAImage* self = cast<IRGBAImage>(const_cast<CRGBAImage*>(this));
    P<IImageScan> plain = createObject<CRGBAImageScan>(__FILE__, __LINE__, self, rect, flag);
    // When the formats match, the plain scan itself is returned.
    if (format && m_format == *format) return plain;
    P<IImageScanConverterFactory> converters(factory);
    if (!converters) converters = getImageScanConverterManager();
    P<IImageScan> converted;
    // createScan passes true and so gets createConverter; tryCreateScan passes false and gets
    // tryCreateConverter.
    if (mustConvert) {
        converters->createConverter(converted, plain, format);
    } else {
        converters->tryCreateConverter(converted, plain, format);
    }
    return converted;
}

P<IImageScan> CRGBAImage::tryCreateScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                        IImageScanConverterFactory* factory) const {
    return makeScan(format, rect, flag, factory, false);
}

P<IImageScan> CRGBAImage::createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                     IImageScanConverterFactory* factory) const {
    return makeScan(format, rect, flag, factory, true);
}

void CRGBAImage::fill(const Color& color, double opacity) {
    const int redBits = m_format.getRedBits();
    const int greenBits = m_format.getGreenBits();
    const int blueBits = m_format.getBlueBits();
    const int alphaBits = m_format.getAlphaBits();
    // Byte 0 of color is red, byte 1 green and byte 2 blue, each reduced to the channel's top
    // bits; for example, 0xFF becomes 0x1F in a 5-bit channel and 0x80 becomes 0x10.
    const uint32_t red = (color & 0xFF) >> (8 - redBits);
    const uint32_t green = ((color >> 8) & 0xFF) >> (8 - greenBits);
    const uint32_t blue = ((color >> 16) & 0xFF) >> (8 - blueBits);
    // Opacity scales the channel maximum and is truncated, so 8 alpha bits at 0.5 give 127.
    const uint32_t alpha = uint32_t(double((1u << alphaBits) - 1) * opacity);
    const uint32_t value = red << m_format.getRedOffset() | green << m_format.getGreenOffset() |
                           blue << m_format.getBlueOffset() | alpha << m_format.getAlphaOffset();
    for (int y = 0; y < m_height; ++y) {
        uint8_t* pixel = rowAt(y);
        for (int x = 0; x < m_width; ++x, pixel += m_bytesPerPixel) {
            storePixel(pixel, m_bytesPerPixel, value);
        }
    }
    // The image counts as opaque only for an opacity of exactly 1.0.
    m_opaque = opacity == 1.0;
}

void CRGBAImage::setAlpha(double opacity) {
    const uint32_t mask = (1u << m_format.getAlphaBits()) - 1;
    // Byte k of a pixel is masked with bits 8k to 8k+7 of these values. For example, 8 alpha bits
    // at offset 24 with opacity 1.0 give clear 0x00FFFFFF and set 0xFF000000, so byte 3 becomes
    // 0xFF and the other bytes keep their values.
    const uint32_t clear = ~(mask << m_format.getAlphaOffset());
    const uint32_t set = uint32_t(double(mask) * opacity) << m_format.getAlphaOffset();
    for (int y = 0; y < m_height; ++y) {
        uint8_t* pixel = rowAt(y);
        for (int x = 0; x < m_width; ++x, pixel += m_bytesPerPixel) {
            for (int k = 0; k < m_bytesPerPixel; ++k) {
                pixel[k] = uint8_t((pixel[k] & (clear >> (8 * k))) | (set >> (8 * k)));
            }
        }
    }
    m_opaque = opacity == 1.0;
}

bool CRGBAImage::updateOpaque() {
    m_opaque = true;
    const uint32_t mask = ((1u << m_format.getAlphaBits()) - 1) << m_format.getAlphaOffset();
    // A format without alpha bits is always opaque.
    if (mask == 0) return true;
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* pixel = rowAt(y);
        for (int x = 0; x < m_width; ++x, pixel += m_bytesPerPixel) {
            // The first pixel whose alpha is not full ends the search.
            if ((loadPixel(pixel, m_bytesPerPixel) & mask) != mask) {
                m_opaque = false;
                return false;
            }
        }
    }
    return true;
}

void CRGBAImage::mirror() {
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = rowAt(y);
        // Only m_width / 2 pairs are swapped, so the middle pixel of an odd width stays in place.
        for (int left = 0; left < m_width / 2; ++left) {
            uint8_t* a = row + int64_t(left) * m_bytesPerPixel;
            uint8_t* b = row + int64_t(m_width - 1 - left) * m_bytesPerPixel;
            for (int k = 0; k < m_bytesPerPixel; ++k) std::swap(a[k], b[k]);
        }
    }
}

void CRGBAImage::flipVertically() {
    // No pixel moves: m_pixels points at the last row and the stride is negated, so the rows are
    // reached in the opposite order.
    if (m_pixels && m_height > 0) m_pixels = rowAt(m_height - 1);
    m_stride = -m_stride;
}

void CRGBAImage::scale(const CSize& newSize, int mode) {
    static constexpr const char* method = "CRGBAImage::scale";
    // A call with an unchanged size returns before mode or format are checked.
    if (newSize == getSize()) return;
    // Checked before anything changes, so a refused call leaves the image as
    // it was.
    if (mode < 0 || mode > 2) throw CError(String("unknown scaling mode"));
    if (m_bytesPerPixel != 4) throwBadArgument(method, "format: scaling needs 32-bit pixels");
    if (newSize.width < 0 || newSize.height < 0) {
        throwBadArgument(method, "newSize: " + std::to_string(newSize.width) + " x " +
                                     std::to_string(newSize.height));
    }
    // The fixed-point positions of modes 0 and 1 hold sizes below 32768.
    constexpr int32_t fixedPointLimit = 32768;
    if (mode != 2 && (newSize.width >= fixedPointLimit || newSize.height >= fixedPointLimit ||
                      m_width >= fixedPointLimit || m_height >= fixedPointLimit)) {
        throwBadArgument(method, "newSize: modes 0 and 1 need sizes below 32768");
    }
    // The source is captured before initialize replaces the buffer members; the old buffer stays
    // allocated until the end.
    const scaling::SourcePixels source{m_pixels, m_stride, m_width, m_height};
    uint8_t* const oldBuffer = m_buffer;
    const int64_t oldBufferSize = m_bufferSize;
    const bool ownedOld = m_ownsData;
    // Stride 0 gives packed top-down rows, whatever the old stride was. initialize throws before
    // assigning any member, so a refused size also leaves the image as it was.
    initialize(nullptr, newSize, 0, true);
    const scaling::TargetPixels target{m_pixels, m_stride, m_width, m_height};
    if (m_bufferSize > 0) {
        // An empty source has nothing to sample, so the new pixels are zeroed.
        if (source.width <= 0 || source.height <= 0) {
            std::memset(m_buffer, 0, size_t(m_bufferSize));
        } else if (mode == 0) {
            scaling::scaleNearest(source, target);
        } else if (mode == 1) {
            scaling::scaleBilinear(source, target);
        } else {
            scaling::scaleLinearLight(source, target);
        }
    }
    // The old buffer is freed only after the scaling has read from it.
    if (oldBuffer && ownedOld) {
        m_tracker->released(int(oldBufferSize));
        delete[] oldBuffer;
    }
}

}  // namespace peru::gui
