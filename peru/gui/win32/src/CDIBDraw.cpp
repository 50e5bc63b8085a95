/*
 * Builds a 32-bit top-down DIB section selected into a memory device context, wraps its bits as an
 * RGBA image, and draws images into those bits in software. The constructor creates the DC and the
 * section, hands the section to a CWin32Bitmap, wraps the bits in a CRGBAImage, paints them opaque
 * black and then attaches the DC. drawImage forwards to drawImageScaled, which intersects the
 * target with the canvas and the clip, maps each canvas pixel to its nearest source pixel, and
 * then either copies or blends. endDirect sets the alpha byte back to 255 after direct drawing,
 * and createDibDrawing turns construction failures into null.
 */
#include "peru/gui/win32/CDIBDraw.h"

#include <win32/wingdi.h>

#include <algorithm>
#include <vector>

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CWin32Bitmap.h"

namespace peru::gui::win32 {

namespace {

// Marked noreturn so that callers need no code after the call; the message names the kind of GDI
// object that failed.
[[noreturn]] void throwGdiError(const char* type) {
    throw CError(String("Error creating a GDI object of type '") + type + "'");
}

}  // namespace

// The unnamed int argument is ignored. A width or height of zero or less throws before any GDI
// object exists.
CDIBDraw::CDIBDraw(const CSize& size, int) : m_size(size) {
    if (size.width <= 0 || size.height <= 0) throwGdiError("DIBSection");
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throwGdiError("Memory Device Context");
    BITMAPINFO info{};
    // The negative height makes the DIB top-down, so row y starts y * width * 4 bytes from the
    // start. 32-bit BI_RGB rows need no padding, which is why the stride is width * 4.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.width, -size.height, 1, 32, BI_RGB,
                                      0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DC is deleted here because a throwing constructor never runs the destructor.
    if (!section || !bits) {
        DeleteDC(dc);
        throwGdiError("DIBSection");
    }
    // The bitmap that was selected before is kept so the destructor can select it back.
    m_previousBitmap = SelectObject(dc, section);
    // The CWin32Bitmap deletes the section handle when it is destroyed.
    m_bitmap = createObject<CWin32Bitmap>(__FILE__, __LINE__, section);
    // Red is 8 bits at offset 16, green at 8, blue at 0 and alpha at 24, so a pixel reads as
    // 0xAARRGGBB. blendPixel and the copy path assume this layout.
    const CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    P<CRGBAImage> image = createObject<CRGBAImage>(__FILE__, __LINE__, bits, size, bgra, size.width * 4, false);
    // Opaque black, written directly: the canvas is made for every frame.
    for (int y = 0; y < size.height; ++y) {
        // The 64-bit offset keeps y * width * 4 from overflowing int on large canvases.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + int64_t(y) * size.width * 4);
        // In this layout 0xFF000000 is alpha 255 with every colour channel at zero.
        std::fill(row, row + size.width, 0xFF000000u);
    }
    // The image can be marked opaque because every alpha byte is now 255, and endDirect keeps it
    // that way.
    image->setOpaque(true);
    image->setAttachedObject(m_bitmap.get());
    m_image = image;
    attach(dc, true);
}

// Restoring the earlier bitmap means the section is no longer selected in the DC when the members,
// including m_bitmap, are released after this body.
CDIBDraw::~CDIBDraw() {
    if (getDC()) SelectObject(getDC(), m_previousBitmap);
}

// The returned image shares the DIB bits, so writing to its pixels changes the canvas itself.
P<IRGBAImage> CDIBDraw::getImage() { return m_image; }

namespace {

// 32-bit pixels with 8-bit channels read in place, or a converted copy.
struct SourcePixels {
    // Holds a converted copy alive so that base stays valid; it is null when the pixels are read
    // in place.
    P<IRGBAImage> keep;
    const uint8_t* base = nullptr;
    int stride = 0;
    // The channel values are bit offsets within a 32-bit pixel, so a channel reads as (pixel >>
    // offset) & 0xFF.
    int red = 0, green = 0, blue = 0, alpha = 24;
    bool opaque = false;
};

// True only for 32 bits per pixel with four 8-bit channels at byte-aligned offsets, in any order.
// In that case each channel can be read with a shift and the 0xFF mask.
bool eightBitChannels(const IRGBAPixelFormat& format) {
    return format.getBitsPerPixel() == 32 && format.getRedBits() == 8 && format.getGreenBits() == 8 &&
           format.getBlueBits() == 8 && format.getAlphaBits() == 8 && format.getRedOffset() % 8 == 0 &&
           format.getGreenOffset() % 8 == 0 && format.getBlueOffset() % 8 == 0 && format.getAlphaOffset() % 8 == 0;
}

// Reads the image's own RGBA pixels in place when their layout qualifies. Otherwise, for example
// with 16-bit pixels or no RGBA pixel data, it converts the image to the canvas layout and keeps
// the copy in keep.
SourcePixels sourceOf(IImage* image) {
    SourcePixels source;
    IRGBAImage* pixels = findRGBAImage(image, true);
    P<IRGBAPixelFormat> format = pixels ? pixels->getRGBAPixelFormat() : nullptr;
    if (!pixels || !format || !eightBitChannels(*format)) {
        const CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
        P<CRGBAImage> converted = createObject<CRGBAImage>(__FILE__, __LINE__, *image, bgra, 0);
        source.keep = converted;
        pixels = converted.get();
        format = pixels->getRGBAPixelFormat();
    }
    source.base = static_cast<const uint8_t*>(pixels->getPixels());
    source.stride = pixels->getStride();
    source.red = format->getRedOffset();
    source.green = format->getGreenOffset();
    source.blue = format->getBlueOffset();
    source.alpha = format->getAlphaOffset();
    source.opaque = pixels->isOpaque();
    return source;
}


// Rounds to the nearest integer: 255 * 128 = 32640, and (32640 + 127) / 255 = 128.
inline uint32_t divide255(uint32_t value) { return (value + 127) / 255; }

// Blends one source pixel (straight alpha) over a canvas pixel with the
// arithmetic of the layer's AlphaBlend on premultiplied pixels, so that a
// picture looks the same drawn either way: the source premultiplied, scaled
// by the opacity, then over the canvas in all four channels.
inline uint32_t blendPixel(uint32_t under, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, bool opaque,
                           uint32_t opacity) {
    // Slot c holds the byte at bit 8 * c of a canvas pixel: blue, green, red, alpha. An opaque
    // source keeps alpha 255 and skips the premultiply.
    uint32_t channels[4] = {blue, green, red, 255};
    if (!opaque) {
        for (int c = 0; c < 3; ++c) channels[c] = divide255(channels[c] * alpha);
        channels[3] = alpha;
    }
    if (opacity != 255) {
        for (uint32_t& channel : channels) channel = divide255(channel * opacity);
    }
    // keep is the share of the canvas pixel left showing. For red 255 at alpha 128 over black: red
    // becomes 128 and keep 127, so alpha becomes 128 + 127 = 255, giving 0xFF800000.
    const uint32_t keep = 255 - channels[3];
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t value = channels[c] + divide255(((under >> (8 * c)) & 0xFF) * keep);
        // The cap stops a sum above 255 from carrying into the next channel's byte.
        result |= (value > 255 ? 255 : value) << (8 * c);
    }
    return result;
}

// The offsets are template constants, so the shifts are fixed at compile time. With a null column
// table, sourceRow already points at the first sampled column and pixels are read one after
// another.
template <int RED, int GREEN, int BLUE, int ALPHA>
void blendRow(uint32_t* row, const uint8_t* sourceRow, const int* columns, int left, int right, bool opaque,
              uint32_t opacity) {
    const auto* from = reinterpret_cast<const uint32_t*>(sourceRow);
    for (int x = left; x < right; ++x) {
        const uint32_t value = columns ? from[columns[x - left]] : from[x - left];
        row[x] = blendPixel(row[x], (value >> RED) & 0xFF, (value >> GREEN) & 0xFF, (value >> BLUE) & 0xFF,
                            (value >> ALPHA) & 0xFF, opaque, opacity);
    }
}

// Reads the channel offsets from pixels at run time and always goes through the column table,
// whose entries are absolute columns from the start of the row.
void blendRowAnyLayout(uint32_t* row, const uint8_t* sourceRow, const int* columns, int left, int right,
                       const SourcePixels& pixels, uint32_t opacity) {
    const auto* from = reinterpret_cast<const uint32_t*>(sourceRow);
    for (int x = left; x < right; ++x) {
        const uint32_t value = from[columns[x - left]];
        row[x] = blendPixel(row[x], (value >> pixels.red) & 0xFF, (value >> pixels.green) & 0xFF,
                            (value >> pixels.blue) & 0xFF, (value >> pixels.alpha) & 0xFF, pixels.opaque, opacity);
    }
}

// The source pixel under the centre of a target pixel, as the layer's
// stretching blits take it.
int sampleOf(int targetOffset, int sourceSize, int targetSize) {
    // Samples at the centre of the target pixel, (2t + 1) / 2 scaled by source/target size. For
    // source 2 and target 4: t = 0, 1, 2, 3 give 0, 0, 1, 1. Equal sizes give t itself, and the
    // 64-bit product avoids overflow.
    return int((int64_t(targetOffset) * 2 + 1) * sourceSize / (int64_t(targetSize) * 2));
}

}  // namespace

// Draws at natural size: the target is as large as the source part, so drawImageScaled takes its
// unscaled path. The flag is passed on, but drawImageScaled ignores it.
bool CDIBDraw::drawImage(const CPoint& position, IImage* image, const CRect* part, bool flag) {
    if (!image) return false;
    const CSize size = image->getSize();
    const CRect source = part ? *part : CRect(0, 0, size.width, size.height);
    return drawImageScaled(CRect(position.x, position.y, source.width, source.height), image, &source, flag);
}

// A part outside the image returns false. Nothing to draw returns true; for example, an opacity
// below about 0.002 rounds to 0.
bool CDIBDraw::drawImageScaled(const CRect& target, IImage* image, const CRect* part, bool) {
    if (!image) return false;
    const CSize size = image->getSize();
    const CRect source = part ? *part : CRect(0, 0, size.width, size.height);
    if (source.x < 0 || source.y < 0 || source.x + source.width > size.width ||
        source.y + source.height > size.height)
        return false;
    // An opacity of 0.5 becomes uint32_t(128.0) = 128.
    const uint32_t opacity = uint32_t(getOpacity() * 255.0 + 0.5);
    if (opacity == 0 || source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return true;
    const CRect clip = getClipRect();
    // target and clip are relative to the origin, so adding origin() gives canvas pixels. For a
    // 4x2 canvas, clip (0,0,3,1) and target (0,0,4,2), the span is columns 0 to 3 and rows 0 to 1,
    // both exclusive at the end.
    const int left = std::max({0, target.x + origin().x, clip.x + origin().x});
    const int top = std::max({0, target.y + origin().y, clip.y + origin().y});
    const int right = std::min({m_size.width, target.x + origin().x + target.width, clip.x + origin().x + clip.width});
    const int bottom =
        std::min({m_size.height, target.y + origin().y + target.height, clip.y + origin().y + clip.height});
    if (left >= right || top >= bottom) return true;
    // Called only once something will be drawn, since it may convert the whole image.
    const SourcePixels pixels = sourceOf(image);
    std::vector<int> columns(size_t(right - left));
    // The table is built once for all rows. Sampling is relative to the unclipped target, so
    // clipping does not shift which source column a canvas pixel shows.
    for (int x = left; x < right; ++x)
        columns[size_t(x - left)] = source.x + sampleOf(x - target.x - origin().x, source.width, target.width);
    auto* canvas = static_cast<uint8_t*>(m_image->getPixels());
    // Opaque pixels in the canvas's own layout are copied, not blended.
    const bool unscaled = source.width == target.width;
    // Red at 16, green at 8 and blue at 0 with byte-aligned 8-bit channels leaves alpha at 24, so
    // an opaque, fully visible source matches the canvas layout. Its pixels are copied, with alpha
    // forced to 255.
    const bool copies = pixels.opaque && opacity == 255 && pixels.red == 16 && pixels.green == 8 && pixels.blue == 0;
    for (int y = top; y < bottom; ++y) {
        const int sourceY = source.y + sampleOf(y - target.y - origin().y, source.height, target.height);
        const uint8_t* sourceRow = pixels.base + int64_t(sourceY) * pixels.stride;
        auto* row = reinterpret_cast<uint32_t*>(canvas + int64_t(y) * m_image->getStride());
        if (copies) {
            const auto* from = reinterpret_cast<const uint32_t*>(sourceRow);
            if (unscaled) {
                // The shift lets from[x] be indexed by the canvas column: from[left] is source
                // column columns[0].
                from += columns[0] - left;
                for (int x = left; x < right; ++x) row[x] = from[x] | 0xFF000000u;
            } else {
                for (int x = left; x < right; ++x) row[x] = from[columns[size_t(x - left)]] | 0xFF000000u;
            }
            continue;
        }
        // The canvas layout uses the template with constant shifts; every other 8-bit layout uses
        // the run-time offsets.
        if (pixels.red == 16 && pixels.green == 8 && pixels.blue == 0 && pixels.alpha == 24) {
            if (unscaled) {
                blendRow<16, 8, 0, 24>(row, sourceRow + int64_t(columns[0]) * 4, nullptr, left, right, pixels.opaque,
                                       opacity);
            } else {
                blendRow<16, 8, 0, 24>(row, sourceRow, columns.data(), left, right, pixels.opaque, opacity);
            }
        } else {
            blendRowAnyLayout(row, sourceRow, columns.data(), left, right, pixels, opacity);
        }
    }
    return true;
}

// Clips bounds, taken relative to the origin, to the canvas only, not to the clip rect. It sets
// each alpha byte to 255 and leaves the colour bytes as they are.
void CDIBDraw::endDirect(const CRect& bounds) {
    const int left = std::max(0, bounds.x + origin().x);
    const int top = std::max(0, bounds.y + origin().y);
    const int right = std::min(m_size.width, bounds.x + origin().x + bounds.width);
    const int bottom = std::min(m_size.height, bounds.y + origin().y + bounds.height);
    auto* pixels = static_cast<uint8_t*>(m_image->getPixels());
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + int64_t(y) * m_image->getStride());
        for (int x = left; x < right; ++x) row[x] |= 0xFF000000u;
    }
}

// Construction failures thrown as CException or std::bad_alloc come back as null, so callers must
// check the result; other exceptions propagate.
P<CDIBDraw> createDibDrawing(int width, int height) {
    try {
        return createObject<CDIBDraw>(__FILE__, __LINE__, CSize(width, height), 1);
    } catch (const CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace peru::gui::win32
