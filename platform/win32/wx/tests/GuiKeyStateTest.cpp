// The wx key-state source: virtual keys mapped to toolkit key codes, and
// keys nobody presses on the test display answering "up", also through the
// keyboard manager and from other threads.

#include <gtest/gtest.h>

#include <thread>

#include "win32/wx/test/guiTestEnvironment.h"
#include "peru/createObject.h"
#include "peru/win32/CKeyboardManager.h"
#include "wxKeyState.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/defs.h>

namespace win32::wx::test {
namespace {

struct KeyCase {
    int32_t virtualKey;
    int wxKey;
};

const KeyCase KEY_CASES[] = {
    {'A', 'A'},          {'Z', 'Z'},          {'0', '0'},           {0x10, WXK_SHIFT},    {0x11, WXK_CONTROL},
    {0x12, WXK_ALT},     {0x14, WXK_CAPITAL}, {0x1B, WXK_ESCAPE},   {0x20, WXK_SPACE},    {0x25, WXK_LEFT},
    {0x28, WXK_DOWN},    {0x2E, WXK_DELETE},  {0x60, WXK_NUMPAD0},  {0x69, WXK_NUMPAD9},  {0x70, WXK_F1},
    {0x87, WXK_F24},     {0x0D, WXK_RETURN},  {0x07, 0},            {0xFF, 0},            {0x3A, 0},
};

TEST(GuiKeyState, VirtualKeysMapToToolkitKeys) {
    for (const KeyCase& c : KEY_CASES) EXPECT_EQ(wxKeyCodeOfVirtualKey(c.virtualKey), c.wxKey) << c.virtualKey;
}

TEST(GuiKeyState, KeysNotPressedAreUp) {
    REQUIRE_DISPLAY();
    for (const KeyCase& c : KEY_CASES) {
        EXPECT_FALSE(isVirtualKeyDown(c.virtualKey, true)) << c.virtualKey;
        EXPECT_FALSE(isVirtualKeyDown(c.virtualKey, false)) << c.virtualKey;
    }
}

TEST(GuiKeyState, TheKeyboardManagerAsksTheInstalledSource) {
    REQUIRE_DISPLAY();
    auto keyboard = peru::createObject<peru::win32::CKeyboardManager>(__FILE__, __LINE__);
    for (int32_t virtualKey : {0x10, 0x11, 0x41, 0x1B}) {
        int32_t code = keyboard->getKeyCodeOfVirtualKey(virtualKey);
        EXPECT_FALSE(keyboard->isKeyDownNow(code)) << virtualKey;
        EXPECT_FALSE(keyboard->isKeyDown(code)) << virtualKey;
    }
}

TEST(GuiKeyState, OtherThreadsGetUp) {
    REQUIRE_DISPLAY();
    bool down = true;
    std::thread asker([&down] { down = isVirtualKeyDown(0x10, true); });
    asker.join();
    EXPECT_FALSE(down);
}

} // namespace
} // namespace win32::wx::test
