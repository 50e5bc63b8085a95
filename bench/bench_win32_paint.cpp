// A full repaint of a 1920 x 1080 top-level window holding 200 child windows
// with text, through the Win32 layer (window tree, WM_ERASEBKGND, WM_PAINT,
// GDI over the canvas, Pango text). The same scene drawn straight with cairo
// and Pango runs in the same program; its time and the ratio are reported.

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

// After the Windows-layer headers: GLib defines TRUE and FALSE as macros.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int COLUMNS = 20;
constexpr int ROWS = 10;
// 1920 / 20 = 96 pixels per cell across and 1080 / 10 = 108 down, giving a 20 × 10 grid of 200
// cells.
constexpr int CELL_WIDTH = WIDTH / COLUMNS;
constexpr int CELL_HEIGHT = HEIGHT / ROWS;

// Runs during static initialization, before any benchmark, so the Win32 layer and the cairo/Pango
// path both resolve fonts through the same fontconfig file.
const bool fontsPinned = [] {
    setenv("FONTCONFIG_FILE", win32::gdi::projectFontConfigFile().c_str(), 1);
    return true;
}();

// The letter cycles through A to Z by index, e.g. index 27 gives 'B'; the text holds only ASCII.
std::u16string itemText(int index) { return u"Item " + std::u16string(1, char16_t(u'A' + index % 26)) + u" with a caption that wraps"; }

HFONT dialogFont() {
    // Created once on first call and reused by every paint; the negative height asks GDI for an
    // 11-unit character height, matched by the 11-pixel Pango size below.
    static HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, u"Tahoma");
    return font;
}

LRESULT itemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message except WM_PAINT goes to the default procedure, so erasing and all other
    // handling stay with the layer.
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    SelectObject(dc, dialogFont());
    SetBkMode(dc, TRANSPARENT);
    // The control ID is the cell index passed as the HMENU argument in buildScene, so each child
    // draws its own caption.
    const std::u16string text = itemText(GetDlgCtrlID(window));
    // The 4-pixel inset matches the x + 4, y + 4 text origin in drawWithCairo.
    InflateRect(&client, -4, -4);
    DrawTextW(dc, text.c_str(), -1, &client, DT_WORDBREAK);
    EndPaint(window, &paint);
    return 0;
}

HWND buildScene() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &itemProc;
    windowClass.lpszClassName = u"bench.Item";
    RegisterClassExW(&windowClass);
    // The same struct is reused: the second registration keeps cbSize and changes only the
    // procedure, background brush and class name.
    windowClass.lpfnWndProc = &DefWindowProcW;
    // A system color index plus one stands for that color's brush under the Win32 convention.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = u"bench.Canvas";
    RegisterClassExW(&windowClass);
    HWND top = CreateWindowExW(0, u"bench.Canvas", u"", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT, nullptr,
                               nullptr, nullptr, nullptr);
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        // Child i sits at column i % 20 and row i / 20 with a 2-pixel gap, e.g. i = 21 lands at
        // (98, 110) with size 92 × 104.
        CreateWindowExW(0, u"bench.Item", u"", WS_CHILD | WS_VISIBLE, (i % COLUMNS) * CELL_WIDTH + 2,
                        (i / COLUMNS) * CELL_HEIGHT + 2, CELL_WIDTH - 4, CELL_HEIGHT - 4, top,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(i)), nullptr, nullptr);
    }
    return top;
}

// RDW_UPDATENOW makes the erase and paint run before RedrawWindow returns, so the timed loop
// includes the drawing itself.
void repaint(HWND top) { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); }

// Narrows each UTF-16 unit to one byte, which matches UTF-8 because itemText yields only ASCII.
std::string utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The same picture drawn directly: background, 200 filled cells, 200 wrapped texts.
void drawWithCairo(cairo_surface_t* surface, PangoLayout* layout) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        const double x = (i % COLUMNS) * CELL_WIDTH + 2;
        const double y = (i / COLUMNS) * CELL_HEIGHT + 2;
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        cairo_rectangle(cr, x, y, CELL_WIDTH - 4, CELL_HEIGHT - 4);
        cairo_fill(cr);
        const std::string text = utf8(itemText(i));
        pango_layout_set_text(layout, text.c_str(), -1);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + 4, y + 4);
        pango_cairo_show_layout(cr, layout);
    }
    cairo_destroy(cr);
}

double cairoSeconds(int runs) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Tahoma");
    pango_font_description_set_absolute_size(description, 11 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    // Wrap width is 96 − 4 cell border − 8 text inset = 84 pixels, in Pango units.
    pango_layout_set_width(layout, (CELL_WIDTH - 12) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    // One untimed draw warms up font loading and glyph caches before the averaged runs.
    drawWithCairo(surface, layout);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) drawWithCairo(surface, layout);
    // Time per draw, averaged over runs; callers must pass runs above zero.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    cairo_surface_destroy(surface);
    return seconds;
}

void BM_FullRepaintOf200ChildWindows(benchmark::State& state) {
    HWND top = buildScene();
    // An untimed first repaint brings the window tree and fonts to steady state.
    repaint(top);
    const auto start = std::chrono::steady_clock::now();
    int64_t runs = 0;
    for (auto _ : state) {
        repaint(top);
        ++runs;
    }
    // Measured with its own clock so the ratio below uses per-repaint time, e.g. 12 ms against
    // cairo's 4 ms gives 3.
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    // The cairo comparison runs after the timed loop, so it does not disturb the measured
    // repaints.
    const double cairo = cairoSeconds(5);
    state.counters["cairo_ms"] = cairo * 1000;
    state.counters["ratio_to_cairo"] = ours / cairo;
    DestroyWindow(top);
}

} // namespace

BENCHMARK(BM_FullRepaintOf200ChildWindows)->Unit(benchmark::kMillisecond);
