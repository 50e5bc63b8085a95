/*
 * Test support for the vertical menu. RecordingController answers isCommandDisabled from a set and
 * records every executeCommand call, and goldenPath builds the path of a reference PNG.
 * VerticalMenuFixture creates the frame and controller in SetUp; each test then calls makeMenu.
 * TearDown releases the menu before destroying the frame, then pumps messages and resets the input
 * state so no input carries into the next test.
 */
#pragma once
// The vertical menu inside a top-level test window, with a controller that
// records the commands, the test skin loaded and the stepped clock.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <win32/winuser.h>

#include "diravazozo5/createNavigationMenu.h"
#include "diravazozo5/vmenu/CSubMenu.h"
#include "diravazozo5/vmenu/CVerticalMainMenu.h"
#include "goldenImage.h"
#include "menuTestSupport.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "testSkin.h"

namespace menutest {

class RecordingController : public peru::CObject, public virtual diravazozo5::IExternalMenuController {
public:
    bool isCommandDisabled(int id) override { return disabled.count(id) != 0; }
    // Commands are kept in call order as (id, flags) pairs.
    void executeCommand(int id, int flags) override { commands.emplace_back(id, flags); }
    std::set<int> disabled;
    std::vector<std::pair<int, int>> commands;
};

inline std::string goldenPath(const char* name) {
    return std::string(DIRAVAZOZO5_GOLDEN_DIR) + "/vmenu/tests/golden/" + name + ".png";
}

class VerticalMenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        win32core::resetInputState();
        frame = testTopLevel(RECT{0, 0, 800, 600});
        controller = peru::createObject<RecordingController>(__FILE__, __LINE__);
    }
    void TearDown() override {
        // The menu reference is dropped while the frame it was created in still exists.
        menu = nullptr;
        DestroyWindow(frame);
        pumpMessages();
        win32core::resetInputState();
    }
    // A menu of the type in the frame, with the test skin's settings.
    diravazozo5::vmenu::CVerticalMainMenu* makeMenu(int type) {
        // The second colour, RGB(210, 225, 250), is the one the pixel test expects under a hot
        // entry with no background picture.
        menu = diravazozo5::createNavigationMenu(type, controller.get(), nullptr, frame, frame, RGB(250, 250, 250),
                                                 RGB(210, 225, 250), 0, 1000);
        menu->loadSettings(skin.settings.element());
        // Null when the created menu is not a CVerticalMainMenu.
        return dynamic_cast<diravazozo5::vmenu::CVerticalMainMenu*>(menu.get());
    }
    void moveTo(int x, int y) {
        win32core::injectMouseMove(POINT{x, y});
        pumpMessages();
    }
    void tick() {
        // Advances exactly one menu timer interval, then pumps messages so anything that became
        // due is handled.
        clock.advance(diravazozo5::vmenu::CVerticalMainMenu::TICK_INTERVAL);
        pumpMessages();
    }

    FakeClock clock;
    TestSkin skin;
    HWND frame = nullptr;
    peru::P<RecordingController> controller;
    peru::P<diravazozo5::IMainMenu> menu;
};

}  // namespace menutest
