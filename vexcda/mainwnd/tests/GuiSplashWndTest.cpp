// The splash on a real display (Xvfb when DISPLAY is unset): while the
// splash runs no message is processed, yet each fade frame must reach the
// screen. A back end in front of the wx one reads the screen right after
// the last frame was handed over, before showSplash returns.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <mfc/CWinApp.h>
#include <win32/IBackend.h>
#include <win32/gdi.h>
#include <win32/resources.h>
#include <win32/winuser.h>

#include "vexcda/mainwnd/CSplashWnd.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "win32/wx/test/screenPixels.h"

namespace {

using win32::wx::test::screenPixels;

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr int kFrames = 32;

// A picture with something to see: a blue to orange gradient with a white bar.
bool writePicture(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kWidth, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.2, 0.7);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.5, 0.1);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 20, 50, kWidth - 40, 20);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

// Keeps the screen's picture as a PNG where PERU_GUI_SCREENSHOTS names a
// folder, for a person to look at.
void keepScreenshot(const RECT& area, const std::vector<uint32_t>& pixels, const char* name) {
    const char* folder = std::getenv("PERU_GUI_SCREENSHOTS");
    if (!folder || !*folder) return;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* rows = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<size_t>(y) * width + x];
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_write_to_png(image, (std::string(folder) + "/" + name + ".png").c_str());
    cairo_surface_destroy(image);
}

// Passes everything on; after the last fade frame it reads the splash's
// place on the screen.
class WatchingBackend : public win32core::IBackend {
public:
    explicit WatchingBackend(win32core::IBackend& inner) : m_inner(inner) {}

    void topLevelChanged(HWND window, Change change) override { m_inner.topLevelChanged(window, change); }
    void present(HWND window, const RECT& dirty) override {
        m_inner.present(window, dirty);
        splash = window;
        ++presented;
    }
    void wake(DWORD threadId) override { m_inner.wake(threadId); }
    bool wait(int queueFd, int timeoutMs) override { return m_inner.wait(queueFd, timeoutMs); }
    void captureChanged(HWND window) override { m_inner.captureChanged(window); }
    void cursorChanged(HCURSOR cursor) override { m_inner.cursorChanged(cursor); }
    void runPending() override {
        m_inner.runPending();
        // The first paint of the window and then the fade frames.
        if (presented != kFrames + 1 || !splash) return;
        GetWindowRect(splash, &area);
        shown = screenPixels(area);
        canvas = win32::gdi::copyCanvas(splash);
    }
    bool foreground(HWND& window) override { return m_inner.foreground(window); }
    void applicationIdChanged() override { m_inner.applicationIdChanged(); }

    HWND splash = nullptr;
    int presented = 0;
    RECT area{};
    std::vector<uint32_t> shown;
    win32::gdi::Canvas canvas;

private:
    win32core::IBackend& m_inner;
};

class GuiSplashWnd : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        m_folder = std::filesystem::temp_directory_path() / ("gui-splash-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string path = (m_folder / "splash.png").string();
        ASSERT_TRUE(writePicture(path));
        win32::resources::addBitmapFile(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_SPLASH), path);
        m_inner = win32core::getBackend();
        ASSERT_NE(m_inner, nullptr);
    }
    void TearDown() override {
        if (m_inner) win32core::setBackend(m_inner);
        enableSplash(0);
        win32::resources::removeModule(AfxGetResourceHandle());
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    win32core::IBackend* m_inner = nullptr;
};

TEST_F(GuiSplashWnd, TheFadedInPictureIsOnTheScreenBeforeTheCallReturns) {
    WatchingBackend watching(*m_inner);
    win32core::setBackend(&watching);
    enableSplash(1);
    showSplash(true, 0, 10, nullptr, RECT{0, 0, win32::wx::test::XVFB_WIDTH, win32::wx::test::XVFB_HEIGHT});
    win32core::setBackend(m_inner);

    ASSERT_EQ(watching.presented, kFrames + 1);
    ASSERT_EQ(watching.canvas.width, kWidth);
    ASSERT_EQ(watching.shown.size(), static_cast<size_t>(kWidth) * kHeight);
    keepScreenshot(watching.area, watching.shown, "splash");
    // After 32 frames up to alpha 248 the canvas is the picture to within
    // one step of rounding, and the screen shows the canvas exactly.
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (watching.shown[static_cast<size_t>(y) * kWidth + x] != (watching.canvas.at(x, y) & 0xFFFFFF)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    const uint32_t bar = watching.shown[static_cast<size_t>(60) * kWidth + kWidth / 2];
    for (int shift : {0, 8, 16}) EXPECT_GE((bar >> shift) & 0xFF, 254u) << shift;
}

} // namespace
