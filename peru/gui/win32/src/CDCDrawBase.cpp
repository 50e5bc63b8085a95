/*
 * Draws through GDI on an attached device context, keeping state both in the context and in
 * members. attach sets a transparent text background, the window origin and the font. Clip pushes
 * and saved states are SaveDC levels, and after each RestoreDC the current origin and font are
 * selected again. Text extents come from a process-wide cache keyed by the selected font's
 * description and the text. Translucent text and fills are drawn on a scratch DIB copy of the area
 * and blended back with constant alpha; images are premultiplied into a scratch DIB and blended
 * with their own alpha times the opacity.
 */
#include "peru/gui/win32/CDCDrawBase.h"

#include <win32/wingdi.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CFont.h"
#include "peru/stringConv.h"

namespace peru::gui::win32 {

namespace {

// What saveState captures. savedDC is the SaveDC level, and clipDepth is the clip stack size, so
// restoreState can drop clips pushed after the save.
class CDCDrawState : public CObject, public virtual IDrawState {
public:
    int savedDC = 0;
    CPoint origin;
    P<IFont> font;
    uint32_t color = 0;
    double opacity = 1.0;
    size_t clipDepth = 0;
};

// A memory context with a top-down 32-bit DIB section selected.
class ScratchDib {
public:
    // A negative height makes the DIB top-down, so row 0 is the top row and 32-bit rows need no
    // padding. valid() is false if either the bits or the context could not be made.
    ScratchDib(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB,
                                          0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_bitmap && m_dc) m_previous = SelectObject(m_dc, m_bitmap);
    }
    // The previous bitmap is selected back first, since GDI will not delete a bitmap still
    // selected into a context.
    ~ScratchDib() {
        if (m_dc) {
            SelectObject(m_dc, m_previous);
            DeleteDC(m_dc);
        }
        if (m_bitmap) DeleteObject(m_bitmap);
    }
    ScratchDib(const ScratchDib&) = delete;
    ScratchDib& operator=(const ScratchDib&) = delete;

    bool valid() const { return m_bits && m_dc; }
    HDC dc() const { return m_dc; }
    uint32_t* bits() const { return m_bits; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_bits = nullptr;
};

// Clamps the opacity to 0..1 and rounds it to a byte: 0.5 gives 127.5 + 0.5 = 128.
BYTE alphaByte(double opacity) { return static_cast<BYTE>(std::clamp(opacity, 0.0, 1.0) * 255.0 + 0.5); }

String wideOf(const String& text) { return toWCharString(text); }

const char16_t* unitsOf(const String& wide) { return static_cast<const char16_t*>(wide.getData()); }

// The image's pixels (or the part's) premultiplied into a scratch DIB.
bool copyPremultiplied(IImage* image, const CRect& part, ScratchDib& dib) {
    const CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    P<CRGBAImage> converted = createObject<CRGBAImage>(__FILE__, __LINE__, *image, bgra, 0);
    const CSize size = converted->getSize();
    // A part reaching outside the converted image is refused, and the caller reports failure.
    if (part.x < 0 || part.y < 0 || part.x + part.width > size.width ||
        part.y + part.height > size.height)
        return false;
    const auto* source = static_cast<const uint8_t*>(converted->getPixels());
    const int stride = converted->getStride();
    const bool opaque = converted->isOpaque();
    for (int y = 0; y < part.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source + int64_t(part.y + y) * stride) + part.x;
        uint32_t* target = dib.bits() + int64_t(y) * part.width;
        // Opaque images only need the alpha byte forced to 255. Otherwise each colour is scaled by
        // alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100, the premultiplied
        // form AlphaBlend expects with per-pixel alpha.
        if (opaque) {
            for (int x = 0; x < part.width; ++x) target[x] = row[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < part.width; ++x) {
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            auto scaled = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
            target[x] = (alpha << 24) | (scaled((pixel >> 16) & 0xFF) << 16) |
                        (scaled((pixel >> 8) & 0xFF) << 8) | scaled(pixel & 0xFF);
        }
    }
    return true;
}

}  // namespace

CDCDrawBase::CDCDrawBase() = default;

CDCDrawBase::~CDCDrawBase() {
    if (m_owned && m_dc) DeleteDC(m_dc);
}

// A previously attached owned context is deleted first. The clip stack and origin are reset,
// because their SaveDC levels belong to the old context. A null context is stored without further
// setup.
void CDCDrawBase::attach(HDC dc, bool owned) {
    if (m_owned && m_dc) DeleteDC(m_dc);
    m_dc = dc;
    m_owned = owned;
    m_clipSaves.clear();
    m_origin = CPoint();
    if (!m_dc) return;
    SetBkMode(m_dc, TRANSPARENT);
    applyOrigin();
    selectCurrentFont();
}

// Negating the origin makes logical (0, 0) land on device m_origin: an origin of (10, 5) sets the
// window origin to (-10, -5).
void CDCDrawBase::applyOrigin() { SetWindowOrgEx(m_dc, -m_origin.x, -m_origin.y, nullptr); }

// A null font, or one that is not a CFont, falls back to the stock GUI font.
void CDCDrawBase::selectCurrentFont() {
    auto* font = dynamic_cast<CFont*>(m_font.get());
    HGDIOBJ handle = font ? static_cast<HGDIOBJ>(font->getHandle()) : GetStockObject(DEFAULT_GUI_FONT);
    SelectObject(m_dc, handle);
}

void CDCDrawBase::setFont(IFont* font) {
    m_font = font;
    if (m_dc) selectCurrentFont();
}

P<IFont> CDCDrawBase::getFont() { return m_font; }

// The SaveDC level is pushed before narrowing, so popClip can return to the region that was in
// force.
void CDCDrawBase::pushClip(const CRect& rect) {
    m_clipSaves.push_back(SaveDC(m_dc));
    IntersectClipRect(m_dc, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

void CDCDrawBase::popClip() {
    if (m_clipSaves.empty()) return;
    // RestoreDC also brings back the origin and font saved at that level, so the current ones are
    // applied again. As a result, translations and font changes made inside a clip outlive
    // popClip. On an empty stack popClip does nothing.
    RestoreDC(m_dc, m_clipSaves.back());
    m_clipSaves.pop_back();
    applyOrigin();
    selectCurrentFont();
}

CRect CDCDrawBase::getClipRect() {
    RECT box{};
    if (GetClipBox(m_dc, &box) == ERROR) return CRect();
    return CRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

P<IDrawState> CDCDrawBase::saveState() {
    P<CDCDrawState> state = createObject<CDCDrawState>(__FILE__, __LINE__);
    state->savedDC = SaveDC(m_dc);
    state->origin = m_origin;
    state->font = m_font;
    state->color = m_color;
    state->opacity = m_opacity;
    state->clipDepth = m_clipSaves.size();
    return state;
}

// States not made by saveState are ignored. RestoreDC also discards the levels of clips pushed
// since the save, so the clip stack is cut back to its saved depth and never grown.
void CDCDrawBase::restoreState(IDrawState* state) {
    auto* saved = dynamic_cast<CDCDrawState*>(state);
    if (!saved) return;
    RestoreDC(m_dc, saved->savedDC);
    m_origin = saved->origin;
    m_font = saved->font;
    m_color = saved->color;
    m_opacity = saved->opacity;
    m_clipSaves.resize(std::min(m_clipSaves.size(), saved->clipDepth));
    applyOrigin();
    selectCurrentFont();
}

void CDCDrawBase::translateOrigin(const CPoint& offset) {
    m_origin.x += offset.x;
    m_origin.y += offset.y;
    applyOrigin();
}

void CDCDrawBase::setOpacity(double opacity) { m_opacity = std::clamp(opacity, 0.0, 1.0); }

namespace {

// Text extents by font description and text, since wrapping text measures
// the same words again on every paint and each measurement shapes the text.
// Bounded: emptied when full.
class ExtentCache {
public:
    bool find(const std::u16string& key, SIZE& extent) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_extents.find(key);
        if (found == m_extents.end()) return false;
        extent = found->second;
        return true;
    }
    void add(const std::u16string& key, SIZE extent) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Once 4096 entries are reached the whole map is cleared rather than single entries
        // evicted.
        if (m_extents.size() >= 4096) m_extents.clear();
        m_extents.emplace(key, extent);
    }

private:
    std::mutex m_lock;
    std::unordered_map<std::u16string, SIZE> m_extents;  // guarded by m_lock
};

// Allocated on first use and never deleted, so it stays usable during static destruction.
ExtentCache& extentCache() {
    static ExtentCache* cache = new ExtentCache;
    return *cache;
}

}  // namespace

CSize CDCDrawBase::getTextExtent(const String& text) {
    const String wide = wideOf(text);
    const int length = wide->getLength();
    LOGFONTW font{};
    GetObjectW(GetCurrentObject(m_dc, OBJ_FONT), sizeof font, &font);
    // The key is the raw bytes of the selected font's LOGFONTW, read as UTF-16 units, followed by
    // the text. Any difference in face, size, weight or style therefore gives a separate entry.
    std::u16string key(reinterpret_cast<const char16_t*>(&font), sizeof font / sizeof(char16_t));
    key.append(unitsOf(wide), size_t(length));
    SIZE extent{0, 0};
    if (extentCache().find(key, extent)) return CSize(extent.cx, extent.cy);
    GetTextExtentPoint32W(m_dc, unitsOf(wide), length, &extent);
    extentCache().add(key, extent);
    return CSize(extent.cx, extent.cy);
}

// Draws with GDI directly at full opacity; otherwise on a copy of the area
// that is then blended back with the opacity.
template <class Draw>
void CDCDrawBase::drawTranslucent(const CRect& bounds, Draw draw) {
    // Nothing is drawn for an empty area or zero opacity. At full opacity GDI draws straight onto
    // the context, and endDirect is told which area was drawn.
    if (bounds.width <= 0 || bounds.height <= 0 || m_opacity <= 0.0) return;
    if (m_opacity >= 1.0) {
        draw(m_dc, CPoint(0, 0));
        endDirect(bounds);
        return;
    }
    // If the scratch DIB cannot be made the drawing is silently skipped. The scratch starts as a
    // copy of what lies under the area, so blending it back at partial opacity keeps the
    // background showing through.
    ScratchDib scratch(bounds.width, bounds.height);
    if (!scratch.valid()) return;
    BitBlt(scratch.dc(), 0, 0, bounds.width, bounds.height, m_dc, bounds.x, bounds.y, SRCCOPY);
    auto* font = dynamic_cast<CFont*>(m_font.get());
    // A fresh memory context has its own default font and background mode, so both are set again
    // here.
    SelectObject(scratch.dc(), font ? static_cast<HGDIOBJ>(font->getHandle()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(scratch.dc(), TRANSPARENT);
    // The shift makes logical point (bounds.x, bounds.y) land at the scratch origin.
    draw(scratch.dc(), CPoint(-bounds.x, -bounds.y));
    // No AC_SRC_ALPHA is set, because GDI text and fills leave the alpha byte at 0. Only the
    // constant alpha is used, e.g. 128 for opacity 0.5.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alphaByte(m_opacity), 0};
    AlphaBlend(m_dc, bounds.x, bounds.y, bounds.width, bounds.height, scratch.dc(), 0, 0, bounds.width,
               bounds.height, blend);
    endDirect(bounds);
}

void CDCDrawBase::drawText(const CPoint& position, const String& text) {
    const String wide = wideOf(text);
    const CSize extent = getTextExtent(text);
    const CRect bounds(position.x, position.y, extent.width, extent.height);
    // The high byte of m_color is masked off so the value passes as a plain COLORREF.
    const COLORREF color = m_color & 0x00FFFFFF;
    drawTranslucent(bounds, [&](HDC dc, CPoint shift) {
        SetTextColor(dc, color);
        TextOutW(dc, position.x + shift.x, position.y + shift.y, unitsOf(wide), wide->getLength());
    });
}

void CDCDrawBase::drawTextAligned(const CRect& rect, const String& text, double hAlign,
                                  double vAlign, bool clip) {
    const CSize extent = getTextExtent(text);
    // The leftover space times the alignment places the text, truncated toward zero: width 100,
    // text 40 and hAlign 0.5 give rect.x + 30. Text wider than the rectangle gives a negative
    // offset.
    const CPoint position(rect.x + int((rect.width - extent.width) * hAlign),
                          rect.y + int((rect.height - extent.height) * vAlign));
    if (clip) pushClip(rect);
    drawText(position, text);
    if (clip) popClip();
}

void CDCDrawBase::fillRect(const CRect& rect) {
    const COLORREF color = m_color & 0x00FFFFFF;
    drawTranslucent(rect, [&](HDC dc, CPoint shift) {
        HBRUSH brush = CreateSolidBrush(color);
        const RECT area{rect.x + shift.x, rect.y + shift.y, rect.x + shift.x + rect.width,
                        rect.y + shift.y + rect.height};
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    });
}

bool CDCDrawBase::drawImage(const CPoint& position, IImage* image, const CRect* part, bool flag) {
    if (!image) return false;
    const CSize size = image->getSize();
    // Draws at one-to-one scale by giving the target the size of the source part.
    const CRect source = part ? *part : CRect(0, 0, size.width, size.height);
    return drawImageScaled(CRect(position.x, position.y, source.width, source.height), image, &source, flag);
}

bool CDCDrawBase::drawImageScaled(const CRect& target, IImage* image, const CRect* part, bool) {
    if (!image || !m_dc) return false;
    const CSize size = image->getSize();
    const CRect source = part ? *part : CRect(0, 0, size.width, size.height);
    // An empty source or target, or zero opacity, counts as success with nothing drawn. false
    // comes only from a failed scratch DIB, a part outside the image, or a failed AlphaBlend.
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return true;
    if (m_opacity <= 0.0) return true;
    ScratchDib dib(source.width, source.height);
    if (!dib.valid() || !copyPremultiplied(image, source, dib)) return false;
    // AC_SRC_ALPHA uses the premultiplied per-pixel alpha, and the constant alpha scales it by the
    // opacity; AlphaBlend stretches the source part to the target.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alphaByte(m_opacity), AC_SRC_ALPHA};
    return AlphaBlend(m_dc, target.x, target.y, target.width, target.height, dib.dc(), 0, 0, source.width,
                      source.height, blend) != FALSE;
}

}  // namespace peru::gui::win32
