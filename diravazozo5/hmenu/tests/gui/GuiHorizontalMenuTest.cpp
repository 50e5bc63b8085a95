// A horizontal menu with an open panel inside a top-level window on a real
// display: the screen shows exactly what the window layer composed headless,
// so the menu's composited painting reaches the display unchanged.

#include <gtest/gtest.h>


#include <cstdint>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "../menuFixture.h"
#include "diravazozo5/drawingFunctions.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "win32/wx/test/screenPixels.h"

namespace diravazozo5::hmenu::test {
namespace {

using win32::wx::test::screenPixels;

// Counts pixels whose screen colour differs from the canvas colour with its top byte masked; the
// screen buffer is read row by row, at y times width plus x.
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
        // The display check runs before the base SetUp, ahead of any window being created.
        REQUIRE_DISPLAY();
        MenuFixture::SetUp();
    }
};

TEST_F(GuiHorizontalMenu, AnOpenPanelLooksOnTheScreenExactlyAsItsHeadlessRender) {
    makeMenu();
    menutest::TemporaryFolder skin;
    // A solid background the size of the parent, so the panel's pixels stand out from it.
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
    // Paints the parent before its canvas is copied.
    UpdateWindow(parent);

    RECT area;
    GetClientRect(parent, &area);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    // Client coordinates are moved to screen coordinates for screenPixels.
    OffsetRect(&area, origin.x, origin.y);
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(parent);
    ASSERT_EQ(canvas.width, area.right - area.left);
    ASSERT_EQ(canvas.height, area.bottom - area.top);
    const POINT inPanel{panel->getEntries()[0]->getRect().x + 5, panel->getEntries()[0]->getRect().y + 5};
    RECT panelRect;
    GetWindowRect(panel->getHandle(), &panelRect);
    // The parent sits at the screen origin, so the panel's screen rectangle also indexes the
    // canvas. The pixel must be neither black nor the background colour at (2, 2), which shows
    // that the canvas really holds the panel.
    EXPECT_NE(canvas.at(panelRect.left + inPanel.x, panelRect.top + inPanel.y) & 0xFFFFFF, 0u);
    EXPECT_NE(canvas.at(panelRect.left + inPanel.x, panelRect.top + inPanel.y), canvas.at(2, 2));
    // Messages are pumped until the screen catches up, and the next line reports the final count
    // if it never does.
    EXPECT_TRUE(win32::wx::test::pumpUntil([&] { return differingPixels(screenPixels(area), canvas) == 0; }));
    EXPECT_EQ(differingPixels(screenPixels(area), canvas), 0);
}

} // namespace
} // namespace diravazozo5::hmenu::test
