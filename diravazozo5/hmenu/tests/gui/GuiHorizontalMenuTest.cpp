// A horizontal menu with an open panel inside a top-level window on a real
// display: the screen shows exactly what the window layer composed headless,
// so the menu's composited painting reaches the display unchanged.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "../menuFixture.h"
#include "diravazozo5/drawingFunctions.h"
#include "win32/wx/test/guiTestEnvironment.h"

namespace diravazozo5::hmenu::test {
namespace {

// The screen's pixels of a rectangle, as 0x00RRGGBB, read from the X root
// window through GDK (loaded with wxWidgets).
std::vector<uint32_t> screenPixels(const RECT& area) {
    using RootWindow = void* (*)();
    using PixbufFromWindow = void* (*)(void*, int, int, int, int);
    using PixbufInt = int (*)(const void*);
    using PixbufPixels = unsigned char* (*)(const void*);
    using Unref = void (*)(void*);
    static const auto rootWindow = reinterpret_cast<RootWindow>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static const auto fromWindow = reinterpret_cast<PixbufFromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto rowStride = reinterpret_cast<PixbufInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    static const auto channels = reinterpret_cast<PixbufInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    static const auto pixelsOf = reinterpret_cast<PixbufPixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFF);
    if (!rootWindow || !fromWindow || !rowStride || !channels || !pixelsOf || !unref) return pixels;
    void* pixbuf = fromWindow(rootWindow(), area.left, area.top, width, height);
    if (!pixbuf) return pixels;
    const unsigned char* data = pixelsOf(pixbuf);
    const int stride = rowStride(pixbuf);
    const int step = channels(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * step;
            pixels[static_cast<size_t>(y) * width + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    unref(pixbuf);
    return pixels;
}

int differingPixels(const std::vector<uint32_t>& shown, const win32::gdi::Canvas& canvas) {
    int different = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (shown[static_cast<size_t>(y) * canvas.width + x] != (canvas.at(x, y) & 0xFFFFFF)) ++different;
        }
    }
    return different;
}

class GuiHorizontalMenu : public MenuFixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        MenuFixture::SetUp();
    }
};

TEST_F(GuiHorizontalMenu, AnOpenPanelLooksOnTheScreenExactlyAsItsHeadlessRender) {
    makeMenu();
    menutest::TemporaryFolder skin;
    peru::P<peru::gui::IImage> master = loadImage(
        menutest::text(menutest::writePng(skin, "master.png", PARENT_WIDTH, PARENT_HEIGHT, 0.2, 0.3, 0.5)));
    ASSERT_TRUE(master);
    menu->createMasterBackground(master, parent);
    CSubMenu* panel = menu->getEntries()[0].tile->getPanel();
    for (int i = 0; i < 4; ++i) {
        const std::u16string title = u"Entry " + std::u16string(1, char16_t(u'1' + i));
        panel->addItem(title.c_str(), u"", u"What it does", emptyImages(), nullptr, nullptr, 500 + i, u"");
    }
    menu->openMenuById(FIRST_ID, false);
    advance(600);
    ASSERT_TRUE(panel->isWindowVisible());
    UpdateWindow(parent);

    RECT area;
    GetClientRect(parent, &area);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    OffsetRect(&area, origin.x, origin.y);
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(parent);
    ASSERT_EQ(canvas.width, area.right - area.left);
    ASSERT_EQ(canvas.height, area.bottom - area.top);
    const POINT inPanel{panel->getEntries()[0]->getRect().x + 5, panel->getEntries()[0]->getRect().y + 5};
    RECT panelRect;
    GetWindowRect(panel->getHandle(), &panelRect);
    EXPECT_NE(canvas.at(panelRect.left + inPanel.x, panelRect.top + inPanel.y) & 0xFFFFFF, 0u);
    EXPECT_NE(canvas.at(panelRect.left + inPanel.x, panelRect.top + inPanel.y), canvas.at(2, 2));
    EXPECT_TRUE(win32::wx::test::pumpUntil([&] { return differingPixels(screenPixels(area), canvas) == 0; }));
    EXPECT_EQ(differingPixels(screenPixels(area), canvas), 0);
}

} // namespace
} // namespace diravazozo5::hmenu::test
