// The screen model: the headless default, monitors set by tests, and the
// metrics and DPI answered from it.

#include <gtest/gtest.h>

#include <vector>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

namespace {

// Holds monitor rectangles in the order EnumDisplayMonitors reports them; global, because the
// callback gets no state of its own here.
std::vector<RECT> enumerated;
BOOL collectMonitor(HMONITOR, HDC, LPRECT rect, LPARAM) {
    enumerated.push_back(*rect);
    return TRUE;
}

class TwoMonitors : public ::testing::Test {
protected:
    // The model is saved and restored in TearDown so later tests see the headless default. The
    // primary is 1920x1080 with a work area ending at 1040, and the second is 1280x1024 at x 1920.
    void SetUp() override {
        saved = win32core::getScreenModel();
        win32core::setScreenModel({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96},
                                   {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, 120}});
    }
    void TearDown() override { win32core::setScreenModel(saved); }
    std::vector<win32core::Monitor> saved;
};

} // namespace

// No fixture, so this relies on the model being the default one.
TEST(Screen, HeadlessDefaultIsOne1024By768ScreenAt96Dpi) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetDpiForSystem(), 96u);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1024);
    // A null output pointer must make the call fail.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(TwoMonitors, PointsAndRectanglesFindTheirMonitorOrTheNearestOne) {
    // 3200 spans both monitors side by side, and the height of 1080 comes from the taller primary.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
    HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(primary, second);
    // (2000,1050) is right of the primary and below the second monitor's bottom at 1024, so no
    // monitor holds it. It is 26 px from the second and 80 px from the primary, so nearest picks
    // the second.
    EXPECT_EQ(MonitorFromPoint(POINT{2000, 1050}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{2000, 1050}, MONITOR_DEFAULTTONEAREST), second);
    EXPECT_EQ(MonitorFromPoint(POINT{2000, 1050}, MONITOR_DEFAULTTOPRIMARY), primary);
    const RECT mostlyRight{1800, 0, 2200, 100};
    // The rectangle has 120 px of width on the primary and 280 px on the second, so the larger
    // overlap decides.
    EXPECT_EQ(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL), second);

    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(second, reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(info.rcMonitor.left, 1920);
    // The second monitor is not the primary, so no flag is set.
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(std::u16string(info.szDevice), u"\\\\.\\DISPLAY2");
    MONITORINFO wrong{};
    // A size of 3 is too small for MONITORINFO and must be refused.
    wrong.cbSize = 3;
    EXPECT_FALSE(GetMonitorInfoW(primary, &wrong));
    // A made-up handle is refused with its own error code.
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(uintptr_t{0x1234}), reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MONITOR_HANDLE);

    enumerated.clear();
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &collectMonitor, 0));
    ASSERT_EQ(enumerated.size(), 2u);
    // Monitors come back in the order the model lists them.
    EXPECT_EQ(enumerated[1].right, 3200);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The work area comes from the primary monitor only, not from the whole virtual screen.
    EXPECT_EQ(work.bottom, 1040) << "the primary monitor's work area";
}
