// The splash window without a display: a recording window back end sees
// every frame the splash hands to the screen, with the window's place and
// the picture's pixels at that moment.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <mfc/CWinApp.h>
#include <win32/IBackend.h>
#include <win32/gdi.h>
#include <win32/resources.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "pngFixture.h"
#include "vexcda/mainwnd/CSplashWnd.h"

namespace {

// What one present call showed: the window's place on the screen, and the picture's centre and
// bottom-right pixels at that moment.
struct Frame {
    RECT window;
    uint32_t centre;
    uint32_t corner;
};

// Records which top-level windows were shown and destroyed and each frame presented. With nested
// set, it starts a second splash from inside present, while the first is still up.
class RecordingBackend : public win32core::IBackend {
public:
    void topLevelChanged(HWND window, Change change) override {
        if (change == Change::Shown) shown.push_back(window);
        if (change == Change::Destroyed) destroyed.push_back(window);
    }
    // The canvas is copied at each present, so every frame keeps its own pixels. An empty canvas
    // leaves both pixels at 0.
    void present(HWND window, const RECT&) override {
        Frame frame{};
        GetWindowRect(window, &frame.window);
        const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(window);
        if (canvas.width > 0 && canvas.height > 0) {
            frame.centre = canvas.at(canvas.width / 2, canvas.height / 2);
            frame.corner = canvas.at(canvas.width - 1, canvas.height - 1);
        }
        frames.push_back(frame);
        if (nested) showSplash(false, 0, 0, nullptr, RECT{});
    }
    // No display is behind it: wake and wait do nothing, and wait returns false at once, so
    // nothing can block.
    void wake(DWORD) override {}
    bool wait(int, int) override { return false; }
    void captureChanged(HWND) override {}
    void cursorChanged(HCURSOR) override {}

    std::vector<HWND> shown;
    std::vector<HWND> destroyed;
    std::vector<Frame> frames;
    bool nested = false;
};

// Pixels are 0xRRGGBB, so red is bits 16 to 23.
uint32_t red(uint32_t pixel) { return (pixel >> 16) & 0xFF; }

class SplashWnd : public testing::Test {
protected:
    // Each test starts with this backend in place and the splash switched on. The destructor
    // undoes both, drops the picture resources and restores a 1024 by 768 screen at 96 dpi,
    // because the dpi test changes the screen model.
    SplashWnd() {
        m_folder = std::filesystem::temp_directory_path() / ("splash-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        win32core::setBackend(&m_backend);
        enableSplash(1);
    }
    ~SplashWnd() override {
        enableSplash(0);
        win32core::setBackend(nullptr);
        win32::resources::removeModule(AfxGetResourceHandle());
        win32core::setScreenModel({{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, 96}});
        std::filesystem::remove_all(m_folder);
    }

    // A red splash picture of the size as bitmap resource 104.
    void addPicture(int width, int height) {
        // The PNG file becomes bitmap IDB_SPLASH; without this call the splash has no picture and
        // is skipped.
        const std::string path = (m_folder / "splash.png").string();
        ASSERT_TRUE(win32test::writeSolidPng(path, width, height, 1.0, 0.0, 0.0));
        win32::resources::addBitmapFile(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_SPLASH), path);
    }

    std::filesystem::path m_folder;
    RecordingBackend m_backend;
};

TEST_F(SplashWnd, DisabledShowsNothing) {
    addPicture(40, 30);
    // Turning the splash off after the picture is in place is enough to show nothing at all.
    enableSplash(0);
    showSplash(true, 0, 0, nullptr, RECT{});
    EXPECT_TRUE(m_backend.shown.empty());
    EXPECT_TRUE(m_backend.frames.empty());
}

TEST_F(SplashWnd, AMissingPictureSkipsTheSplash) {
    showSplash(true, 0, 0, nullptr, RECT{});
    EXPECT_TRUE(m_backend.shown.empty());
    EXPECT_EQ(CSplashWnd::current(), nullptr);
}

TEST_F(SplashWnd, EveryFadeFrameReachesTheScreenBrighterThanTheLast) {
    addPicture(40, 30);
    showSplash(true, 0, 0, nullptr, RECT{});
    ASSERT_EQ(m_backend.shown.size(), 1u);
    // The first paint of the window, then 32 frames with alpha 0, 8, ... 248.
    ASSERT_EQ(m_backend.frames.size(), 33u);
    for (size_t i = 1; i < m_backend.frames.size(); ++i) {
        EXPECT_GE(red(m_backend.frames[i].centre), red(m_backend.frames[i - 1].centre)) << "frame " << i;
    }
    EXPECT_EQ(red(m_backend.frames[1].centre), 0u);
    EXPECT_LT(red(m_backend.frames[16].centre), 255u);
    EXPECT_GE(red(m_backend.frames.back().centre), 254u);
    EXPECT_EQ(m_backend.frames.back().centre & 0xFFFF, 0u);
    // The call returns only after the window is gone.
    EXPECT_EQ(m_backend.destroyed, m_backend.shown);
    EXPECT_EQ(CSplashWnd::current(), nullptr);
}

TEST_F(SplashWnd, WithoutFadeOneOpaqueFrameIsShown) {
    addPicture(40, 30);
    showSplash(false, 0, 0, nullptr, RECT{});
    ASSERT_EQ(m_backend.frames.size(), 2u);
    // Without a fade, the first paint is followed by one frame holding exactly the picture's red.
    EXPECT_EQ(m_backend.frames.back().centre, 0xFF0000u);
}

TEST_F(SplashWnd, AnotherSplashWhileOneIsUpIsNotShown) {
    addPicture(40, 30);
    m_backend.nested = true;
    showSplash(false, 0, 0, nullptr, RECT{});
    // The call made from present while the first splash is up shows no window of its own.
    EXPECT_EQ(m_backend.shown.size(), 1u);
}

struct Placement {
    RECT area;
    POINT topLeft;
};

TEST_F(SplashWnd, ItStandsInTheMiddleOfTheAreaOrElseOfTheScreen) {
    addPicture(40, 30);
    // An empty area, or one of zero width or height, falls back to the 1024 by 768 screen: (1024 -
    // 40) / 2 = 492 and (768 - 30) / 2 = 369. Odd sizes round down: in the 401 by 301 area, 100 +
    // 361 / 2 = 280 and 50 + 271 / 2 = 185. Negative places stay too: -300 + (200 - 40) / 2 =
    // -220.
    const Placement cases[] = {
        {RECT{0, 0, 0, 0}, POINT{492, 369}},
        {RECT{100, 100, 100, 500}, POINT{492, 369}},
        {RECT{100, 100, 500, 100}, POINT{492, 369}},
        {RECT{100, 50, 501, 351}, POINT{280, 185}},
        {RECT{-300, 0, -100, 100}, POINT{-220, 35}},
    };
    for (const Placement& placement : cases) {
        m_backend.frames.clear();
        showSplash(false, 0, 0, nullptr, placement.area);
        ASSERT_FALSE(m_backend.frames.empty());
        const RECT window = m_backend.frames.back().window;
        EXPECT_EQ(window.left, placement.topLeft.x) << placement.area.left << "," << placement.area.right;
        EXPECT_EQ(window.top, placement.topLeft.y) << placement.area.left << "," << placement.area.right;
        EXPECT_EQ(window.right - window.left, 40);
        EXPECT_EQ(window.bottom - window.top, 30);
    }
}

TEST_F(SplashWnd, At144DotsPerInchThePictureIsStretched) {
    // At 144 dpi the picture is scaled by 1.5, so 400 by 300 becomes 600 by 450. It is centred in
    // the first rectangle: (1920 - 600) / 2 = 660 and (1080 - 450) / 2 = 315, where the 1040
    // height of the second rectangle would give 295.
    win32core::setScreenModel({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 144}});
    addPicture(400, 300);
    showSplash(false, 0, 0, nullptr, RECT{});
    ASSERT_EQ(m_backend.frames.size(), 2u);
    const Frame& frame = m_backend.frames.back();
    EXPECT_EQ(frame.window.right - frame.window.left, 600);
    EXPECT_EQ(frame.window.bottom - frame.window.top, 450);
    EXPECT_EQ(frame.window.left, 660);
    EXPECT_EQ(frame.window.top, 315);
    // The bottom-right pixel is still red, so the stretched picture reaches the window's last
    // pixel.
    EXPECT_EQ(frame.corner, 0xFF0000u);
}

} // namespace
