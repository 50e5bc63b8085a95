#pragma once
// The display of the Gui… test suites: they run on the display named by
// DISPLAY, or on an Xvfb of 1280 x 720 x 24 that the environment starts when
// DISPLAY is unset. wxWidgets is started once for the whole run and the
// framework's wx back ends are installed. Without a display every test is
// skipped. A test program gets the environment by linking the library
// win32_wx_testsupport.

#include <functional>

class wxApp;

namespace win32::wx::test {

inline constexpr int XVFB_WIDTH = 1280;
inline constexpr int XVFB_HEIGHT = 720;
inline constexpr int XVFB_DEPTH = 24;

bool hasDisplay();
// True when the tests run on the Xvfb they started (known screen size).
bool onOwnXvfb();
// Handles pending toolkit events and the thread's Windows-layer messages
// until done answers true or a generous deadline passes; returns done().
bool pumpUntil(const std::function<bool()>& done);

// The application object the environment starts wxWidgets with; a plain
// wxApp unless a test program sets its own before the tests run (from a
// static initialiser).
using AppFactory = wxApp* (*)();
void setAppFactory(AppFactory factory);

} // namespace win32::wx::test

#define REQUIRE_DISPLAY()                                                    \
    do {                                                                     \
        if (!::win32::wx::test::hasDisplay()) GTEST_SKIP() << "no display"; \
    } while (false)
