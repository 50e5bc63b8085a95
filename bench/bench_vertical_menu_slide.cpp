// One frame of the vertical menu's panel slide, rendered into a 1920 x 1080
// DIB: the panel's timer asks for a frame every 20 ms, so a frame must take
// well below that. The panel (entries with icons and text over a nine-sliced
// background, a master picture behind it) is painted halfway through its
// slide, the frame with the most blending; the argument is the panel's
// width: a usual panel of 400 pixels and one that fills the whole frame. No
// standard tool draws this menu, so there is no peer to compare with.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "diravazozo5/createNavigationMenu.h"
#include "diravazozo5/vmenu/CSubMenu.h"
#include "diravazozo5/vmenu/CVerticalMainMenu.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CDIBDraw.h"

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
ULONGLONG g_now = 1000000;
ULONGLONG now() { return g_now; }

// A picture of the size in two shades (stripes), opaque.
peru::P<peru::gui::IImage> picture(int width, int height, uint32_t first, uint32_t second) {
    const peru::gui::CRGBAPixelFormat bgra(32, 8, 16, 8, 8, 8, 0, 8, 24);
    auto image = peru::createObject<peru::gui::CRGBAImage>(__FILE__, __LINE__, peru::gui::CSize(width, height), bgra, 0);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->getPixels()) + y * image->getStride());
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (((x / 8) % 2) ? first : second);
    }
    image->setOpaque(true);
    return image;
}

HWND frameWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"bench.Frame";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, u"bench.Frame", u"", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH + 200, HEIGHT + 100, nullptr,
                           nullptr, nullptr, nullptr);
}

void BM_VerticalPanelSlideFrame(benchmark::State& state) {
    setenv("FONTCONFIG_FILE", win32::gdi::projectFontConfigFile().c_str(), 1);
    win32core::setScreenModel({{{0, 0, 2560, 1440}, {0, 0, 2560, 1440}, 96}});
    win32core::setTickSource(&now);
    HWND frame = frameWindow();
    using namespace diravazozo5;
    peru::P<IMainMenu> menu = createNavigationMenu(0, nullptr, nullptr, frame, frame, 0xFAFAFA, 0xFAE1D2, 0, 1000);
    menu->createMasterBackground(picture(WIDTH + 200, HEIGHT + 100, 0xD8E4F0, 0xC0D0E6).get(), frame);
    peru::P<IMainMenuImage> icon = createFixedSizeImages(picture(32, 32, 0x3060C0, 0xE08020).get(), nullptr,
                                                         nullptr, nullptr, nullptr);
    peru::P<IMainMenuImage> background = createFixedSizeImages(picture(16, 16, 0xF2F2E0, 0xE8E8D8).get(), nullptr,
                                                               nullptr, nullptr, nullptr);
    background->setMargins(4, 4, 4, 4);
    peru::P<IMainMenuItem> main = menu->addMainItem(0, u"Data", u"", u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, 1, u"");
    peru::P<ISubMenu> panel = main->getSubMenu();
    panel->setBackground(background.get());
    const int panelWidth = int(state.range(0));
    for (int i = 0; panel->measureHeight(panelWidth, nullptr) < HEIGHT - 40; ++i)
        panel->addItem(u"Compile a new data disc", u"Files and folders of any kind", u"", icon.get(), nullptr,
                       nullptr, 100 + i, u"");
    panel->arrange(0, 0, 0, 0, panelWidth);
    menu->setBounds(0, 0, 10, 40);
    menu->show();
    dynamic_cast<vmenu::CVerticalMainMenu*>(menu.get())
        ->setExpandedItem(dynamic_cast<vmenu::IVerticalMainMenuItem*>(main.get()));
    auto* window = dynamic_cast<vmenu::CSubMenu*>(panel.get());
    g_now += 350;
    peru::P<peru::gui::win32::CDIBDraw> target = peru::gui::win32::createDibDrawing(WIDTH, HEIGHT);
    for (auto _ : state) {
        window->paint(target->getDC(), target.get());
        benchmark::DoNotOptimize(target->getImage()->getPixels());
    }
    RECT rect{};
    panel->getWindowRect(rect);
    state.counters["panel_width"] = rect.right - rect.left;
    state.counters["panel_height"] = rect.bottom - rect.top;
    state.counters["budget_ms"] = 20;
    menu = nullptr;
    DestroyWindow(frame);
    win32core::setTickSource(nullptr);
}
BENCHMARK(BM_VerticalPanelSlideFrame)->Arg(400)->Arg(WIDTH)->Unit(benchmark::kMillisecond);

}  // namespace
