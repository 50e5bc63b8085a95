// The wx display source on the test display: the installed source answers
// for the Windows layer, and on our own Xvfb it reports the screen as
// started (size, depth) with a work area inside it.

#include <gtest/gtest.h>

#include "CWxDisplaySource.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "peru/win32/CHeadlessDisplaySource.h"
#include "peru/win32/IDisplaySource.h"

namespace win32::wx::test {
namespace {

// Fixture that runs REQUIRE_DISPLAY before each test, so the display source is only asked when a
// display is at hand.
class GuiDisplaySource : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(GuiDisplaySource, TheInstalledSourceIsTheToolkitOne) {
    peru::P<peru::win32::IDisplaySource> source = peru::win32::getDisplaySource();
    // The installed source must be the wx one and must not be the headless source; since both
    // casts are checked, a source that was both would also fail.
    EXPECT_NE(dynamic_cast<CWxDisplaySource*>(source.get()), nullptr);
    EXPECT_EQ(dynamic_cast<peru::win32::CHeadlessDisplaySource*>(source.get()), nullptr);
}

TEST_F(GuiDisplaySource, ListsTheScreenAsStarted) {
    auto monitors = peru::win32::getDisplaySource()->getMonitors();
    ASSERT_TRUE(monitors.has_value());
    ASSERT_GE(monitors->size(), 1u);
    const peru::win32::MonitorRecord& first = monitors->front();
    EXPECT_GT(first.dpi, 0);
    // Size, origin and depth are known in advance only on the Xvfb the test environment started
    // itself; on any other display the test stops after the DPI check.
    if (!onOwnXvfb()) return;
    EXPECT_EQ(monitors->size(), 1u);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.width, XVFB_WIDTH);
    EXPECT_EQ(first.height, XVFB_HEIGHT);
    EXPECT_EQ(first.bitsPerPixel, XVFB_DEPTH);
}

TEST_F(GuiDisplaySource, TheWorkAreaLiesOnThePrimaryScreen) {
    auto monitors = peru::win32::getDisplaySource()->getMonitors();
    // Presence and non-emptiness are asserted together so that front() below is never read from an
    // empty list.
    ASSERT_TRUE(monitors && !monitors->empty());
    peru::win32::WorkAreaRecord area = peru::win32::getDisplaySource()->getWorkArea();
    const peru::win32::MonitorRecord& primary = monitors->front();
    EXPECT_GT(area.width, 0);
    EXPECT_GT(area.height, 0);
    // These four checks keep the work area inside the first monitor; for a 1024x768 primary at
    // 0,0, a work area at 0,0 may be at most 1024 wide and 768 high, because left + width is
    // compared with 1024.
    EXPECT_GE(area.left, primary.left);
    EXPECT_GE(area.top, primary.top);
    EXPECT_LE(area.left + area.width, primary.left + primary.width);
    EXPECT_LE(area.top + area.height, primary.top + primary.height);
}

TEST_F(GuiDisplaySource, EachScreenIsADisplayDeviceWithItsCurrentMode) {
    std::vector<peru::win32::DisplayDeviceRecord> devices = peru::win32::getDisplaySource()->getDisplayDevices();
    ASSERT_GE(devices.size(), 1u);
    EXPECT_FALSE(devices.front().deviceString.empty());
    // currentMode is optional and is asserted before it is dereferenced below.
    ASSERT_TRUE(devices.front().currentMode.has_value());
    if (!onOwnXvfb()) return;
    EXPECT_EQ(devices.front().currentMode->width, XVFB_WIDTH);
    EXPECT_EQ(devices.front().currentMode->height, XVFB_HEIGHT);
}

} // namespace
} // namespace win32::wx::test
