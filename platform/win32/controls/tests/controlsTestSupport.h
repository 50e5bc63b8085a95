#pragma once
// Helpers of the control and dialog tests: pumping, injected input at a
// control's centre, and the canvas colour under a control.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/gdi.h>
#include <win32/paintProvider.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "gdiTestEnvironment.h"

namespace win32test {

// Dispatches what the queue holds now, through the dialog manager when a
// dialog is given.
inline void pump(HWND dialog = nullptr) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline POINT centreOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline void click(HWND window) { win32core::injectClick(centreOf(window)); }

// Alt+key, as a mnemonic is typed.
inline void altKey(UINT key) {
    win32core::injectKey(VK_MENU, true);
    win32core::injectKeyPress(key);
    win32core::injectKey(VK_MENU, false);
}

// The canvas pixel at a point of the window's client area.
inline uint32_t canvasPixel(HWND window, int x, int y) {
    win32core::CanvasPosition position{};
    win32core::getCanvasPosition(window, position);
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(position.topLevel);
    return canvas.at(position.clientOrigin.x + x, position.clientOrigin.y + y);
}

inline uint32_t pixelOfColour(COLORREF colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

} // namespace win32test
