#pragma once
// A horizontal menu in a top-level test window on the window layer's stepped
// clock, with a controller that records commands and a hive folder of the
// test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "diravazozo5/CFixedSizeImages.h"
#include "diravazozo5/hmenu/CHorizontalMainMenu.h"
#include "menuTestSupport.h"
#include "peru/CObject.h"

namespace diravazozo5::hmenu::test {

class RecordingController : public peru::CObject, public virtual IExternalMenuController {
public:
    bool isCommandDisabled(int id) override { return id == disabledId; }
    void executeCommand(int id, int flags) override { commands.emplace_back(id, flags); }

    int disabledId = -1;
    std::vector<std::pair<int, int>> commands;
};

inline const char16_t* parentClass() {
    static const char16_t* name = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"hmenu.test.parent";
        RegisterClassW(&windowClass);
        return u"hmenu.test.parent";
    }();
    return name;
}

// An image set without pictures: entries take their icon and toggle sizes
// from the settings when one is set.
inline peru::P<IMainMenuImage> emptyImages() {
    return peru::P<IMainMenuImage>(new CFixedSizeImages(nullptr, nullptr, nullptr, nullptr, nullptr), peru::adoptRef);
}

class MenuFixture : public ::testing::Test {
protected:
    // Eight categories in a parent exactly seven cells wide, so that the bar
    // fills the parent and the description panel fits beside the panels.
    static constexpr int PARENT_WIDTH = 889;
    static constexpr int PARENT_HEIGHT = 700;
    static constexpr int CATEGORIES = 8;
    static constexpr int FIRST_ID = 101;

    void SetUp() override {
        ::setenv("PERU_REGISTRY_DIR", hives.pathOf("hives").c_str(), 1);
        win32core::resetInputState();
        parent = CreateWindowExW(0, parentClass(), u"", WS_POPUP | WS_VISIBLE, 0, 0, PARENT_WIDTH, PARENT_HEIGHT,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        controller = peru::P<RecordingController>(new RecordingController, peru::adoptRef);
    }

    void TearDown() override {
        menu = nullptr;
        pump();
        if (parent) DestroyWindow(parent);
        ::unsetenv("PERU_REGISTRY_DIR");
    }

    void makeMenu(int favouritesKind = 0, int categories = CATEGORIES) {
        menu = peru::P<CHorizontalMainMenu>(
            new CHorizontalMainMenu(1, controller, nullptr, nullptr, parent, 0, 0, 0, 1000), peru::adoptRef);
        menu->setSize(2, Size{26, 28});
        menu->setSize(6, Size{16, 16});
        menu->setNavigationImages(0, nullptr, emptyImages());
        menu->setNavigationImages(1, nullptr, emptyImages());
        for (int i = 0; i < categories; ++i) {
            const std::u16string title = u"Category " + std::u16string(1, char16_t(u'A' + i));
            menu->addMainItem(i == 0 ? favouritesKind : 0, title.c_str(), nullptr, u"About it", nullptr, nullptr,
                              nullptr, emptyImages(), nullptr, nullptr, nullptr, nullptr, FIRST_ID + i, nullptr);
        }
        menu->arrange(0, 0, PARENT_WIDTH, PARENT_HEIGHT, 300);
        menu->show();
        pump();
    }

    static void pump() { menutest::pumpMessages(); }
    void advance(ULONGLONG milliseconds) {
        clock.advance(milliseconds);
        pump();
    }

    // A point of a window's client area on the screen.
    static POINT onScreen(HWND window, int x, int y) {
        POINT point{x, y};
        ClientToScreen(window, &point);
        return point;
    }
    // The centre of the tile in the carousel slot, as a bar client point.
    int slotCentre(int slot) const {
        const int cell = menu->getEntries().front().position.width;
        return 4 + slot * cell + cell / 2;
    }
    void clickBar(int x) {
        win32core::injectClick(onScreen(menu->getHandle(), x, 60));
        pump();
    }
    int currentId() const { return menu->getCurrentItem() ? menu->getCurrentItem()->getId() : 0; }

    menutest::TemporaryFolder hives;
    menutest::FakeClock clock;
    HWND parent = nullptr;
    peru::P<RecordingController> controller;
    peru::P<CHorizontalMainMenu> menu;
};

} // namespace diravazozo5::hmenu::test
