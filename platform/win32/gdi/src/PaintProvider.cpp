// The drawing layer's side of the core: device contexts for painting,
// default backgrounds and control colours, the canvases of top-level
// windows, and the Windows libraries this layer provides by name. All of it
// is installed when the library is loaded.

#include <win32/gdi.h>
#include <win32/gdiplus.h>
#include <win32/paintProvider.h>
#include <win32/uxtheme.h>
#include <win32/virtualModules.h>
#include <win32/wingdi.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Canvas.h"
#include "DeviceContext.h"

namespace win32gdi {

namespace {

// Answers the core's painting requests with this layer's window contexts, drawing calls and
// canvases.
class PaintProvider : public win32core::IPaintProvider {
public:
    // Paint contexts are window contexts placed at the client area and limited to the region the
    // core passes in.
    HDC openPaintDC(HWND window, const win32core::Region& clip) override { return makeWindowDC(window, clip, true); }

    // Only the handle goes; anything still holding the context object keeps it until it lets go.
    void closePaintDC(HWND, HDC dc) override { ObjectTable::instance().remove(dc); }

    void fillBackground(HDC dc, HBRUSH brush, const RECT& clientRect) override { FillRect(dc, &clientRect, brush); }

    // Edit and list box controls get the window colour, scroll bars the scroll bar colour, and
    // every other control message the 3D face colour, with window text colour for text. The
    // context's colours are set first, then the matching system brush is returned as the message
    // result.
    LRESULT defaultControlColour(HDC dc, UINT message) override {
        const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        const int background = field ? COLOR_WINDOW : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(background));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
    }

    // Drops the map's reference to the window's canvas once its top-level window is gone.
    void topLevelDestroyed(HWND window) override { forgetCanvas(window); }
};

// Converts any function pointer to the core's export type; whoever looks one up must cast it back
// to the exact signature.
template <class Function>
win32core::ExportedFunction exported(Function function) {
    return reinterpret_cast<win32core::ExportedFunction>(function);
}

struct Installation {
    PaintProvider provider;

    // Runs once when the library loads, through the global instance below: installs the provider,
    // then publishes each function under its module and export name.
    Installation() {
        win32core::setPaintProvider(&provider);
        win32core::registerVirtualModule("msimg32", {{"AlphaBlend", exported(&AlphaBlend)}});
        win32core::registerVirtualModule(
            "uxtheme",
            {{"IsThemeActive", exported(&IsThemeActive)},
             {"IsAppThemed", exported(&IsAppThemed)},
             {"OpenThemeData", exported(&OpenThemeData)},
             {"CloseThemeData", exported(&CloseThemeData)},
             {"DrawThemeBackground", exported(&DrawThemeBackground)},
             {"DrawThemeText", exported(&DrawThemeText)},
             {"IsThemeBackgroundPartiallyTransparent", exported(&IsThemeBackgroundPartiallyTransparent)},
             {"GetThemeBackgroundContentRect", exported(&GetThemeBackgroundContentRect)},
             {"GetThemeBackgroundExtent", exported(&GetThemeBackgroundExtent)}});
        win32core::registerVirtualModule("user32", {{"GetSystemMetrics", exported(&GetSystemMetrics)},
                                                    {"GetSysColor", exported(&GetSysColor)},
                                                    {"GetDpiForWindow", exported(&GetDpiForWindow)},
                                                    {"GetDpiForSystem", exported(&GetDpiForSystem)},
                                                    {"DrawTextW", exported(&DrawTextW)},
                                                    {"FillRect", exported(&FillRect)}});
        win32core::registerVirtualModule("gdiplus", {{"GdiplusStartup", exported(&Gdiplus::GdiplusStartup)},
                                                    {"GdiplusShutdown", exported(&Gdiplus::GdiplusShutdown)}});
    }
};

// Leaked on purpose: windows may be painted while static objects go.
Installation* const g_installation = new Installation;

} // namespace

} // namespace win32gdi

namespace win32::gdi {

// The whole canvas, since copyCanvasPart clamps the far corner to the canvas size.
Canvas copyCanvas(HWND topLevel) {
    Canvas copy;
    copyCanvasPart(topLevel, RECT{0, 0, INT32_MAX, INT32_MAX}, copy);
    return copy;
}

// Fills copy from the window's canvas; copy always ends at the canvas's size. Returns false, with
// copy untouched, when the window has no canvas.
bool copyCanvasPart(HWND topLevel, const RECT& area, Canvas& copy) {
    std::shared_ptr<win32gdi::Canvas> canvas = win32gdi::existingCanvas(topLevel);
    if (!canvas) return false;
    const int width = canvas->surface.width;
    const int height = canvas->surface.height;
    // Reallocated and zeroed only on a size change, so outside the area copy keeps what an earlier
    // call put there and a caller can refresh just the changed part.
    if (copy.width != width || copy.height != height) {
        copy.width = width;
        copy.height = height;
        copy.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    // The area is clamped to the canvas: {-10, 5, 50, 8} on a 40-wide canvas copies columns 0 to
    // 39 of rows 5 to 7.
    const int left = std::max<LONG>(area.left, 0);
    const int right = std::min<LONG>(area.right, width);
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, height); ++y) {
        const uint32_t* row = canvas->surface.row(y);
        uint32_t* target = copy.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Keeps the low 24 bits of each pixel and clears the top byte.
        for (int x = left; x < right; ++x) target[x] = row[x] & 0xFFFFFF;
    }
    return true;
}

// Names fonts.conf in the directory of the shared object that holds this function.
std::string projectFontConfigFile() {
    Dl_info info{};
    // If dladdr fails or gives no file name, the bare name is returned.
    if (!dladdr(reinterpret_cast<void*>(&projectFontConfigFile), &info) || !info.dli_fname) return "fonts.conf";
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    // A path with no slash also yields the bare name.
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + "fonts.conf";
}

} // namespace win32::gdi
