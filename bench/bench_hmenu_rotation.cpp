// One frame of the horizontal menu's carousel rotation: the bar of a menu
// arranged in a 1920 x 1080 window, its tiles pictures of SVG files, repainted
// at nine tenths of a rotation (where the tiles at the edges cross-fade)
// through the window's off-screen double buffer into the window canvas. Its
// timer asks for a frame every 20 ms; the counter gives the share of that
// budget one frame takes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "diravazozo5/CAutoScalingImageSet.h"
#include "diravazozo5/hmenu/CHorizontalMainMenu.h"
#include "peru/CObject.h"

namespace {

ULONGLONG g_now = 1000000;
ULONGLONG steppedTicks() { return g_now; }

class NoController : public peru::CObject, public virtual diravazozo5::IExternalMenuController {
public:
    bool isCommandDisabled(int) override { return false; }
    void executeCommand(int, int) override {}
};

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// A picture set of one SVG file filled with the colour.
peru::P<diravazozo5::IMainMenuImage> svgImages(const std::string& folder, const std::string& name,
                                               const std::string& fill) {
    const std::string path = folder + "/" + name + ".svg";
    std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\">"
                        << "<rect x=\"4\" y=\"4\" width=\"40\" height=\"40\" rx=\"6\" fill=\"" << fill
                        << "\"/></svg>";
    peru::String paths[diravazozo5::CAutoScalingImageSet::COUNT];
    paths[0] = peru::String(path.c_str());
    return peru::P<diravazozo5::IMainMenuImage>(new diravazozo5::CAutoScalingImageSet(paths), peru::adoptRef);
}

void BM_CarouselRotationFrame(benchmark::State& state) {
    win32core::setTickSource(&steppedTicks);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"bench.hmenu.parent";
    RegisterClassW(&windowClass);
    HWND parent = CreateWindowExW(0, u"bench.hmenu.parent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr,
                                  nullptr, nullptr, nullptr);
    peru::P<NoController> controller(new NoController, peru::adoptRef);
    peru::P<diravazozo5::hmenu::CHorizontalMainMenu> menu(
        new diravazozo5::hmenu::CHorizontalMainMenu(1, controller, nullptr, nullptr, parent, 0, 0, 0, 1000),
        peru::adoptRef);
    char pattern[] = "/tmp/bench-hmenu-XXXXXX";
    const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    peru::P<diravazozo5::IMainMenuImage> look = svgImages(folder, "look", "#3060c0");
    peru::P<diravazozo5::IMainMenuImage> left = svgImages(folder, "left", "#606060");
    peru::P<diravazozo5::IMainMenuImage> right = svgImages(folder, "right", "#303030");
    peru::P<diravazozo5::IMainMenuImage> overlay = svgImages(folder, "overlay", "#c0c000");
    for (int i = 0; i < 8; ++i) {
        const std::u16string title = u"Category " + std::u16string(1, char16_t(u'A' + i));
        menu->addMainItem(0, title.c_str(), nullptr, u"", look, nullptr, nullptr, look, left, overlay, right,
                          overlay, 101 + i, nullptr);
    }
    menu->arrange(0, 0, 1920, 1080, 400);
    menu->show();
    pump();
    menu->setInt(2, 5000);
    menu->openMenuById(104, false);
    g_now += 4500;
    for (auto _ : state) {
        InvalidateRect(menu->getHandle(), nullptr, FALSE);
        UpdateWindow(menu->getHandle());
    }
    state.counters["share_of_20ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 0.020, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    menu = nullptr;
    DestroyWindow(parent);
    pump();
    win32core::setTickSource(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CarouselRotationFrame)->Unit(benchmark::kMillisecond);

} // namespace
