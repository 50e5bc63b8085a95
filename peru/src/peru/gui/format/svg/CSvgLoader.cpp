/*
 * SVG images load by parsing the text with librsvg, rendering it onto a cairo image surface and
 * converting those pixels into a CRGBAImage. The extent comes from the width and height, else the
 * view box, else the drawn bounds, and is fitted into the size the options ask for. A URI is
 * loaded by opening a stream and taking the stream path. The try variants first check the file
 * extension and turn CException into a null result. measureDocument parses and measures without
 * rendering.
 */
#include "peru/gui/format/svg/CSvgLoader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "../supportedExtension.h"
#include "peru/CArray.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CStringOutStream.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/stringConv.h"

namespace peru::gui::format::svg {

namespace {

constexpr int SHARE_READ = 1;
// librsvg uses this resolution to turn physical units such as inches or millimetres into pixels.
constexpr double DOTS_PER_INCH = 96;
// The largest side of a cairo image surface.
constexpr int64_t MAX_SIDE = 32767;

[[noreturn]] void throwNotParsable() { throw CError(String("could not parse svg image")); }

// These deleters let the unique_ptr aliases below release the handle, surface and context on every
// way out, throws included.
struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// Parsed from memory with no base address, so librsvg loads no external
// image, style sheet, inclusion or entity.
Handle parse(const String& text) {
    // librsvg gets UTF-8 bytes. The length comes from strlen, so parsing covers only the bytes
    // before the first zero byte.
    const String utf8 = toUTF8String(text);
    const auto* data = static_cast<const char*>(utf8.getData());
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data),
                                            std::strlen(data), &error));
    // The error detail is dropped; only a null handle counts as a parse failure.
    if (error) g_error_free(error);
    if (!handle) throwNotParsable();
    rsvg_handle_set_dpi(handle.get(), DOTS_PER_INCH);
    return handle;
}

// The document as a picture: its size in pixels and where it starts.
struct Extent {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Asks for the ink (drawn) and logical bounds of the whole document, given as a null layer id,
// laid out in viewport. It returns false when librsvg cannot compute them.
bool inkOf(RsvgHandle* handle, const RsvgRectangle& viewport, RsvgRectangle& ink,
           RsvgRectangle& logical) {
    GError* error = nullptr;
    const bool known =
        rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &error);
    if (error) g_error_free(error);
    return known;
}

// The width and height attributes in pixels; else the view box; else the
// bounds of what the document draws. A document that draws nothing has no
// shapes.
Extent extentOf(RsvgHandle* handle) {
    Extent extent;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    double w = 0, h = 0;
    bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    if (!sized && hasViewBox) {
        w = viewBox.width;
        h = viewBox.height;
        sized = true;
    }
    // Without a known size, the document is laid into a 1 x 1 viewport just to learn its drawn
    // bounds.
    const RsvgRectangle viewport{0, 0, sized ? w : 1, sized ? h : 1};
    RsvgRectangle ink{}, logical{};
    // Empty ink means nothing is drawn, and that counts as unparsable even when a size is known.
    if (!inkOf(handle, viewport, ink, logical) || ink.width <= 0 || ink.height <= 0)
        throwNotParsable();
    if (sized) {
        extent.width = w;
        extent.height = h;
    } else {
        // With no intrinsic size, the logical bounds give both the size and the origin. render
        // then translates by -x, -y, so the drawing starts at the top left.
        extent = {logical.x, logical.y, logical.width, logical.height};
    }
    return extent;
}

// Saturates instead of overflowing: 1e12 gives 2147483647 and 99.9 gives 99. render calls it only
// on values it has already checked to be positive and finite.
int truncated(double value) {
    return value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                            : int(value);
}

// Cairo's premultiplied native-endian ARGB to straight bytes R, G, B, A.
void copyPixels(cairo_surface_t* surface, uint8_t* target, int width, int height) {
    // The flush makes sure all pending drawing is in memory before the data is read.
    cairo_surface_flush(surface);
    const uint8_t* source = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which can be more than width x 4.
        const auto* row = reinterpret_cast<const uint32_t*>(source + int64_t(y) * stride);
        for (int x = 0; x < width; ++x, target += 4) {
            const uint32_t argb = row[x];
            const uint32_t alpha = argb >> 24;
            auto straight = [alpha](uint32_t channel) {
                if (alpha == 0) return uint8_t(0);
                // Undoes premultiplication with rounding: channel 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. The result is clamped because a channel above its alpha would
                // exceed 255.
                const uint32_t value = (channel * 255 + alpha / 2) / alpha;
                return uint8_t(value > 255 ? 255 : value);
            };
            // In native-endian ARGB32, red is bits 16 to 23, green 8 to 15 and blue 0 to 7 of the
            // 32-bit word, whatever the byte order.
            target[0] = straight((argb >> 16) & 0xFF);
            target[1] = straight((argb >> 8) & 0xFF);
            target[2] = straight(argb & 0xFF);
            target[3] = uint8_t(alpha);
        }
    }
}

P<IImage> render(const String& text, IValueList* options) {
    Handle handle = parse(text);
    const Extent extent = extentOf(handle.get());
    const double w = extent.width;
    const double h = extent.height;
    // A document of no width or height cannot be fitted into any size.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) throwNotParsable();

    // The document size is the default. The width and height options override it, and a value
    // below 1 falls back to the document size.
    int wantWidth = truncated(w);
    int wantHeight = truncated(h);
    bool box = false;
    if (options) {
        wantWidth = options->getInt(String("width"), wantWidth);
        wantHeight = options->getInt(String("height"), wantHeight);
        box = options->getInt(String("box"), 0) != 0;
    }
    if (wantWidth < 1) wantWidth = truncated(w);
    if (wantHeight < 1) wantHeight = truncated(h);
    const double sx = double(wantWidth) / w;
    const double sy = double(wantHeight) / h;
    // The smaller factor keeps the aspect ratio. A 200 x 100 document asked into 50 x 50 gets sx
    // 0.25 and sy 0.5, so scale is 0.25 and the result is 50 x 25.
    const double scale = sy < sx ? sy : sx;
    // With box set, the surface takes exactly the asked size. The drawing, scaled by the same
    // factor, starts at its top left corner.
    const double exactWidth = box ? double(wantWidth) : std::floor(w * scale + 0.5);
    const double exactHeight = box ? double(wantHeight) : std::floor(h * scale + 0.5);
    if (exactWidth < 1 || exactHeight < 1) throwNotParsable();
    // Checks cairo's side limit and the image class's buffer limit before any memory is taken.
    if (exactWidth > double(MAX_SIDE) || exactHeight > double(MAX_SIDE) ||
        exactWidth * exactHeight * 4 > double(CRGBAImage::MAX_BUFFER_SIZE))
        throw CError(String("svg image too large"));
    const int width = int(exactWidth);
    const int height = int(exactHeight);

    // The drawing is scaled down by side / (side + 1), so it ends a fraction of a pixel inside the
    // surface. A 50-pixel side gives 50/51, about 0.98.
    const double shrinkX = double(width) / (width + 1);
    const double shrinkY = double(height) / (height + 1);
    const double drawScale = (shrinkY < shrinkX ? shrinkY : shrinkX) * scale;

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // A failed create gives an error surface rather than null, so its status is checked. The
    // failure is reported as out of memory.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    {
        Context context(cairo_create(surface.get()));
        // The scale comes before the translate, so the translation is in document units and the
        // extent's origin lands at pixel 0,0.
        cairo_scale(context.get(), drawScale, drawScale);
        cairo_translate(context.get(), -extent.x, -extent.y);
        const RsvgRectangle viewport{0, 0, w, h};
        GError* error = nullptr;
        // Render errors are dropped, and whatever was drawn stays on the surface.
        rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error);
        if (error) g_error_free(error);
    }

    // The unique_ptr holds the buffer until createObject returns, so a throw there frees it. After
    // that it is released to the image, which gets a row length of width x 4.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * size_t(height) * 4]);
    copyPixels(surface.get(), pixels.get(), width, height);
    const CRGBAPixelFormat format(32, 8, 0, 8, 8, 8, 16, 8, 24);
    P<CRGBAImage> image = createObject<CRGBAImage>(__FILE__, __LINE__, pixels.get(),
                                                   CSize(width, height), format, width * 4, true);
    pixels.release();
    return image;
}

}  // namespace

// Gives the document's size in pixels without rendering. It throws like a load does when the size
// is not positive and finite.
void CSvgLoader::measureDocument(const String& text, double& width, double& height) {
    Handle handle = parse(text);
    const Extent extent = extentOf(handle.get());
    if (!(extent.width > 0) || !(extent.height > 0) || !std::isfinite(extent.width) ||
        !std::isfinite(extent.height))
        throwNotParsable();
    width = extent.width;
    height = extent.height;
}

P<IImage> CSvgLoader::renderDocument(const String& text, IValueList* options) { return render(text, options); }

P<IImage> CSvgLoader::loadImage(IInStream* stream, IValueList* options, bool) {
    if (!stream) throw CInvalidArgError("CSvgLoader::loadImage", "stream");
    P<CStringOutStream> text = createObject<CStringOutStream>(__FILE__, __LINE__, 0);
    // The whole stream is copied into a string before parsing starts.
    text->writeFrom(stream, nullptr, 65536);
    return render(text->getString(), options);
}

P<IImage> CSvgLoader::loadImage(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CSvgLoader::loadImage", "uri");
    P<IInStream> stream = openStream(uri, SHARE_READ);
    return loadImage(stream.get(), options, flag);
}

// The extension of the stream's URI gates the load. Failures thrown as CException become null; a
// null stream still throws, and other exceptions such as bad_alloc pass through.
P<IImage> CSvgLoader::tryLoadImage(IInStream* stream, IValueList* options, bool flag) {
    if (!stream) throw CInvalidArgError("CSvgLoader::tryLoadImage", "stream");
    try {
        P<IURI> uri = stream->getURI();
        if (!detail::hasSupportedExtension(*this, uri.get())) return nullptr;
        return loadImage(stream, options, flag);
    } catch (const CException&) {
        return nullptr;
    }
}

P<IImage> CSvgLoader::tryLoadImage(IURI* uri, IValueList* options, bool flag) {
    if (!uri) throw CInvalidArgError("CSvgLoader::tryLoadImage", "uri");
    try {
        if (!detail::hasSupportedExtension(*this, uri)) return nullptr;
        return loadImage(uri, options, flag);
    } catch (const CException&) {
        return nullptr;
    }
}

// Only ".svg", dot included, which hasSupportedExtension compares case-sensitively.
P<IEnum> CSvgLoader::getSupportedExtensions() {
    P<CArray> extensions = CArray::create(__FILE__, __LINE__, 10);
    extensions->add(String(".svg").get());
    return extensions->createEnum();
}

}  // namespace peru::gui::format::svg
