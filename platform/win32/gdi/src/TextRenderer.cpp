/*
 * Turns a LOGFONTW and UTF-16 text into GDI-style metrics, advance widths, per-character offsets
 * and drawn pixels, using one lazily built Pango context over fontconfig and HarfBuzz. A face's
 * design metrics are read from its tables in font units and cached by face name, weight and italic
 * flag. sizeFont scales them to the requested height, and layoutOf builds a one-line layout at the
 * resulting em size. Each public method takes g_textLock before it touches the shared engine, so
 * the helpers in the anonymous namespace assume the lock is held. draw renders the layout's ink
 * into an 8-bit coverage mask and blends it into the surface inside the clip.
 */
#include "TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

namespace win32gdi {

namespace {

// Added to fontconfig's font directories only when the folder exists and FONTCONFIG_FILE is unset;
// see Engine.
constexpr const char* WINE_FONT_FOLDER = "/usr/share/wine/fonts";
// Used whenever the LOGFONTW's face name is empty.
constexpr const char* DEFAULT_FACE = "Tahoma";

// Held by every public TextRenderer method for its whole run; it also guards Engine::designs,
// which readDesign reads and fills without locking.
std::mutex g_textLock;

// What a face's tables say, in font units.
struct DesignMetrics {
    // These defaults are kept, and cached, for any face Pango fails to load.
    double unitsPerEm = 2048;
    double winAscent = 1800;
    double winDescent = 400;
    double lineGap = 0;
    double hheaHeight = 2200;
    double averageWidth = 1000;
    double maximumWidth = 2000;
};

using FaceKey = std::tuple<std::string, int, bool>;

// The process-wide Pango font map and context, plus the design-metric cache keyed by face name,
// weight and italic flag.
struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<FaceKey, DesignMetrics> designs;

    Engine() {
        // Without a pinned configuration the system's one is used, with the
        // wine folder added so that "Tahoma" resolves to the real face.
        struct stat folder {};
        if (!std::getenv("FONTCONFIG_FILE") && stat(WINE_FONT_FOLDER, &folder) == 0) {
            FcInit();
            // FcInit ensures a current configuration exists before the folder is added to it as an
            // application font directory.
            FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(WINE_FONT_FOLDER));
        }
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        // Grey anti-aliasing yields the single coverage channel that draw blends; metric hinting
        // rounds advances to whole pixels, which width and offsets report.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 96);
    }
};

// Made on first use and kept: fontconfig's and Pango's caches live as long.
Engine& engine() {
    // Allocated once and never deleted; the function-local static makes the construction happen
    // exactly once.
    static Engine* instance = new Engine;
    return *instance;
}

// Converts the UTF-16 name unit by unit into one to three UTF-8 bytes, stopping at the first NUL
// or after LF_FACESIZE units; an empty name yields DEFAULT_FACE.
std::string faceName(const LOGFONTW& font) {
    std::string name;
    for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) {
        const char16_t c = font.lfFaceName[i];
        if (c < 0x80) {
            name.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            name.push_back(static_cast<char>(0xC0 | (c >> 6)));
            name.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            name.push_back(static_cast<char>(0xE0 | (c >> 12)));
            name.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            name.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return name.empty() ? DEFAULT_FACE : name;
}

// Zero or a negative weight means FW_NORMAL; other values are clamped to 100..1000, so 50 becomes
// 100 and 1200 becomes 1000, then passed straight to Pango as a PangoWeight.
int weightOf(const LOGFONTW& font) {
    if (font.lfWeight <= 0) return FW_NORMAL;
    return std::min<int>(std::max<int>(font.lfWeight, 100), 1000);
}

PangoFontDescription* describe(const LOGFONTW& font, double pixelSize) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, faceName(font).c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weightOf(font)));
    pango_font_description_set_style(description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, pixelSize * PANGO_SCALE);
    return description;
}

// Returns fallback when the table is missing or too short for two bytes at offset; bytes 0x01 0xF4
// give 500, and 0xFF 0x38 give -200 when signed or 65336 unsigned.
int readBigEndian16(hb_blob_t* blob, unsigned offset, bool isSigned, int fallback) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (!data || length < offset + 2) return fallback;
    const auto value = static_cast<uint16_t>((static_cast<uint8_t>(data[offset]) << 8) | static_cast<uint8_t>(data[offset + 1]));
    return isSigned ? static_cast<int16_t>(value) : value;
}

// Checks the cache first. On a miss it loads the face at 100 pixels, a size that does not matter
// because only font-unit values are read. The result is stored even when loading failed, so a
// missing face keeps the defaults and is not retried.
DesignMetrics readDesign(const LOGFONTW& font) {
    Engine& shared = engine();
    const FaceKey key{faceName(font), weightOf(font), font.lfItalic != 0};
    auto found = shared.designs.find(key);
    if (found != shared.designs.end()) return found->second;
    DesignMetrics design;
    PangoFontDescription* description = describe(font, 100);
    PangoFont* loaded = pango_font_map_load_font(shared.fontMap, shared.context, description);
    pango_font_description_free(description);
    if (loaded) {
        hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(loaded));
        // A fresh hb_font made on the face has its scale at units per em, so the positions read
        // below come out in font units rather than at the loaded pixel size.
        hb_font_t* raw = hb_font_create(face);
        design.unitsPerEm = hb_face_get_upem(face);
        hb_position_t value = 0;
        // Clipping ascent and descent are the OS/2 usWinAscent and usWinDescent; abs makes both
        // positive whatever sign HarfBuzz reports.
        if (hb_ot_metrics_get_position(raw, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, &value)) {
            design.winAscent = std::abs(value);
        }
        if (hb_ot_metrics_get_position(raw, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, &value)) {
            design.winDescent = std::abs(value);
        }
        hb_position_t ascender = 0;
        hb_position_t descender = 0;
        hb_position_t lineGap = 0;
        hb_ot_metrics_get_position(raw, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
        hb_ot_metrics_get_position(raw, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
        hb_ot_metrics_get_position(raw, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, &lineGap);
        // The hhea descender is negative, so the difference is the full ascender-to-descender
        // height; a metric HarfBuzz cannot read leaves its variable at 0.
        design.hheaHeight = ascender - descender;
        design.lineGap = lineGap;
        hb_blob_t* os2 = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
        // OS/2 offset 2 holds the signed average character width and hhea offset 10 the unsigned
        // maximum advance; the fallbacks are half an em and one em.
        design.averageWidth = readBigEndian16(os2, 2, true, static_cast<int>(design.unitsPerEm / 2));
        hb_blob_destroy(os2);
        hb_blob_t* hhea = hb_face_reference_table(face, HB_TAG('h', 'h', 'e', 'a'));
        design.maximumWidth = readBigEndian16(hhea, 10, false, static_cast<int>(design.unitsPerEm));
        hb_blob_destroy(hhea);
        hb_font_destroy(raw);
        // Releases only the references taken in this block; the hb_face comes from the Pango
        // font's hb_font without a reference of its own.
        g_object_unref(loaded);
    }
    shared.designs.emplace(key, design);
    return design;
}

// The design metrics, the em size in pixels that Pango is given, and the GDI metrics derived from
// them.
struct Sized {
    DesignMetrics design;
    double em;
    FontMetrics metrics;
};

// GDI's sizes: a negative height is the em, a positive one the cell
// (ascent plus descent).
Sized sizeFont(const LOGFONTW& font) {
    Sized sized{readDesign(font), 0, {}};
    const DesignMetrics& d = sized.design;
    const double cell = d.winAscent + d.winDescent;
    FontMetrics& m = sized.metrics;
    // With the default design (2048 per em, ascent 1800, descent 400, cell 2200), lfHeight 16
    // gives em round(14.89) = 15, ascent lround(13.09) = 13, descent 3 and internal leading 1.
    if (font.lfHeight > 0) {
        sized.em = std::max(1.0, std::round(font.lfHeight * d.unitsPerEm / cell));
        m.height = font.lfHeight;
        m.ascent = static_cast<int>(std::lround(font.lfHeight * d.winAscent / cell));
        m.descent = m.height - m.ascent;
    } else {
        // lfHeight -16 gives em 16, ascent lround(14.06) = 14, descent lround(3.13) = 3 and height
        // 17; lfHeight 0 is treated as an em of 16.
        sized.em = font.lfHeight < 0 ? -static_cast<double>(font.lfHeight) : 16.0;
        m.ascent = static_cast<int>(std::lround(sized.em * d.winAscent / d.unitsPerEm));
        m.descent = static_cast<int>(std::lround(sized.em * d.winDescent / d.unitsPerEm));
        m.height = m.ascent + m.descent;
    }
    m.internalLeading = std::max(0, m.height - static_cast<int>(sized.em));
    // The hhea line gap minus the part of the Windows cell beyond the hhea height, scaled to
    // pixels and floored at 0; with the defaults it is 0.
    m.externalLeading =
        std::max(0, static_cast<int>(std::lround(sized.em * (d.lineGap - (cell - d.hheaHeight)) / d.unitsPerEm)));
    m.averageWidth = static_cast<int>(std::lround(sized.em * d.averageWidth / d.unitsPerEm));
    m.maximumWidth = static_cast<int>(std::lround(sized.em * d.maximumWidth / d.unitsPerEm));
    m.weight = weightOf(font);
    return sized;
}

// The text as UTF-8 (an unpaired surrogate becomes U+FFFD) and the byte
// offset of each UTF-16 index; a low surrogate shares its pair's offset.
std::string toUtf8(std::u16string_view text, std::vector<int>& byteOffsets) {
    // For the UTF-16 units 'a', a surrogate pair and 'b', the offsets come out as 0, 1, 1, 5, with
    // a final entry of 6, the total byte length.
    std::string utf8;
    byteOffsets.assign(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        byteOffsets[i] = static_cast<int>(utf8.size());
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low surrogate's slot takes the same offset and is skipped; a lone high or low
            // surrogate falls through to the next branch.
            byteOffsets[i + 1] = byteOffsets[i];
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    byteOffsets[text.size()] = static_cast<int>(utf8.size());
    return utf8;
}

// A one-line layout of the text; the caller frees it.
PangoLayout* layoutOf(const LOGFONTW& font, std::u16string_view text, std::vector<int>& byteOffsets) {
    // The layout uses the em size from sizeFont, not lfHeight. byteOffsets lets the caller map
    // Pango byte indices back to UTF-16 indices.
    const Sized sized = sizeFont(font);
    PangoLayout* layout = pango_layout_new(engine().context);
    PangoFontDescription* description = describe(font, sized.em);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Stops line breaks in the text from starting new lines, so the layout stays one line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    const std::string utf8 = toUtf8(text, byteOffsets);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // Attributes made with their default range cover the whole text; the layout keeps its own
    // reference, so the list is released here.
    if (font.lfUnderline || font.lfStrikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.lfUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.lfStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

// The logical width in whole pixels, which is the advance width, trailing spaces included, not the
// ink width.
int layoutWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical.width;
}

// A rounded linear mix of the text channel over the existing one: coverage 255 gives the text
// value, and coverage 128 with text 0 over 255 gives (32385 + 127) / 255 = 127.
int blendChannel(uint32_t destination, int shift, int text, int coverage) {
    const int existing = static_cast<int>((destination >> shift) & 0xFF);
    return (text * coverage + existing * (255 - coverage) + 127) / 255;
}

} // namespace

FontMetrics TextRenderer::metrics(const LOGFONTW& font) {
    std::lock_guard<std::mutex> guard(g_textLock);
    return sizeFont(font).metrics;
}

// Empty text returns 0 without taking the lock or loading a font.
int TextRenderer::width(const LOGFONTW& font, std::u16string_view text) {
    if (text.empty()) return 0;
    std::lock_guard<std::mutex> guard(g_textLock);
    std::vector<int> byteOffsets;
    PangoLayout* layout = layoutOf(font, text, byteOffsets);
    const int result = layoutWidth(layout);
    g_object_unref(layout);
    return result;
}

std::vector<int> TextRenderer::offsets(const LOGFONTW& font, std::u16string_view text) {
    // Every entry starts at 0, so empty text returns the single entry 0.
    std::vector<int> result(text.size() + 1, 0);
    if (text.empty()) return result;
    std::lock_guard<std::mutex> guard(g_textLock);
    std::vector<int> byteOffsets;
    PangoLayout* layout = layoutOf(font, text, byteOffsets);
    // One pass over the characters: where each one starts, by byte index.
    std::map<int, int> startByByte;
    PangoLayoutIter* iterator = pango_layout_get_iter(layout);
    // The iterator starts on the first character, so do-while reads it before advancing; emplace
    // keeps the first extent seen for a byte index.
    do {
        PangoRectangle extents;
        pango_layout_iter_get_char_extents(iterator, &extents);
        startByByte.emplace(pango_layout_iter_get_index(iterator), PANGO_PIXELS(extents.x));
    } while (pango_layout_iter_next_char(iterator));
    pango_layout_iter_free(iterator);
    const int whole = layoutWidth(layout);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = startByByte.find(byteOffsets[i]);
        // A low surrogate shares its pair's byte offset and so its start; an index the iterator
        // did not report gets the whole width.
        result[i] = found != startByByte.end() ? found->second : whole;
    }
    result[text.size()] = whole;
    g_object_unref(layout);
    return result;
}

void TextRenderer::draw(const Surface& surface, const Clip& clip, const LOGFONTW& font, std::u16string_view text,
                        int x, int baseline, COLORREF colour) {
    // Nothing is drawn, and no lock is taken, for empty text or a surface without pixels.
    if (text.empty() || !surface.valid()) return;
    std::lock_guard<std::mutex> guard(g_textLock);
    std::vector<int> byteOffsets;
    PangoLayout* layout = layoutOf(font, text, byteOffsets);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // The layout's baseline in pixels from its top, used to line it up with the caller's baseline.
    const int layoutBaseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    // Text with no ink, such as spaces only, draws nothing.
    if (ink.width <= 0 || ink.height <= 0) {
        g_object_unref(layout);
        return;
    }
    // A one-pixel margin keeps anti-aliased edges inside the mask.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, ink.width + 2, ink.height + 2);
    cairo_t* cr = cairo_create(mask);
    // Moves the ink's top-left corner to (1, 1) in the mask, leaving a one-pixel border; opaque
    // black makes the mask's alpha equal the glyph coverage.
    cairo_translate(cr, 1 - ink.x, 1 - ink.y);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    // Mask column 0 lies one pixel left of ink.x; baseline - layoutBaseline is the layout's top on
    // the surface, and ink.y - 1 is the mask's top within that layout.
    const int originX = x + ink.x - 1;
    const int originY = baseline - layoutBaseline + ink.y - 1;
    const int red = GetRValue(colour);
    const int green = GetGValue(colour);
    const int blue = GetBValue(colour);
    for (int row = 0; row < ink.height + 2; ++row) {
        const int y = originY + row;
        // Whole rows outside the clip's bounds are skipped before the per-pixel contains test;
        // pixels are written only where the clip contains them, so the clip must lie inside the
        // surface.
        if (y < clip.bounds().top || y >= clip.bounds().bottom) continue;
        for (int column = 0; column < ink.width + 2; ++column) {
            const int amount = coverage[row * maskStride + column];
            const int targetX = originX + column;
            if (amount == 0 || !clip.contains(targetX, y)) continue;
            uint32_t& pixel = surface.at(targetX, y);
            // Only the three colour channels are rebuilt, so the pixel's alpha byte becomes 0.
            pixel = (static_cast<uint32_t>(blendChannel(pixel, 16, red, amount)) << 16) |
                    (static_cast<uint32_t>(blendChannel(pixel, 8, green, amount)) << 8) |
                    static_cast<uint32_t>(blendChannel(pixel, 0, blue, amount));
        }
    }
    cairo_surface_destroy(mask);
    g_object_unref(layout);
}

} // namespace win32gdi

namespace win32gdi {

// engine() runs first so that the wine folder, if added, is in fontconfig's current configuration
// before FcFontList reads it.
std::vector<std::string> TextRenderer::families(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_textLock);
    engine();
    FcPattern* pattern = FcPatternCreate();
    // With no name the pattern stays empty, and every installed font is listed.
    if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::vector<std::string> found;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font may carry several family names, indexed by n; each is compared on its own,
        // case-insensitively, and kept once in first-seen order.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            const std::string text(reinterpret_cast<const char*>(family));
            if (!name.empty() && FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) != 0)
                continue;
            if (std::find(found.begin(), found.end(), text) == found.end()) found.push_back(text);
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace win32gdi
