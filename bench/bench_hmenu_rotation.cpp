// One frame of the horizontal menu's carousel rotation: the bar of a menu
// arranged in a 1920 x 1080 window repainted half way through a rotation,
// through the window's off-screen double buffer into the window canvas. Its
// timer asks for a frame every 20 ms; the counter gives the share of that
// budget one frame takes.

#include <benchmark/benchmark.h>

#include <string>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "diravazozo5/CFixedSizeImages.h"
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
    peru::P<diravazozo5::IMainMenuImage> images(
        new diravazozo5::CFixedSizeImages(nullptr, nullptr, nullptr, nullptr, nullptr), peru::adoptRef);
    for (int i = 0; i < 8; ++i) {
        const std::u16string title = u"Category " + std::u16string(1, char16_t(u'A' + i));
        menu->addMainItem(0, title.c_str(), nullptr, u"", images, nullptr, nullptr, images, images, images, images,
                          images, 101 + i, nullptr);
    }
    menu->arrange(0, 0, 1920, 1080, 400);
    menu->show();
    pump();
    menu->setInt(2, 5000);
    menu->openMenuById(104, false);
    g_now += 2500;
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
}
BENCHMARK(BM_CarouselRotationFrame)->Unit(benchmark::kMillisecond);

} // namespace
