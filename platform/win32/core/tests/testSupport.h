#pragma once
// Helpers of the window-layer tests: a clock the tests step, and a window
// class whose procedure records what it receives.

#include <atomic>
#include <string>
#include <vector>

#include <win32/win32core.h>
#include <win32/winuser.h>

namespace win32test {

inline std::atomic<ULONGLONG> fakeNow{1000000};
inline ULONGLONG fakeTicks() { return fakeNow.load(); }

// Installs the stepped clock for the lifetime of the object.
struct FakeClock {
    FakeClock() {
        fakeNow = 1000000;
        win32core::setTickSource(&fakeTicks);
    }
    ~FakeClock() { win32core::setTickSource(nullptr); }
    void advance(ULONGLONG ms) {
        fakeNow += ms;
        win32core::wakeAllThreads();
    }
};

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline thread_local std::vector<Received> received;

inline LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(Received{window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers a test class once per process; answers its name.
inline const char16_t* testClass(const char16_t* name, WNDPROC procedure, UINT style = 0, HCURSOR cursor = nullptr,
                                 HBRUSH background = nullptr) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    windowClass.cbWndExtra = 16;
    RegisterClassExW(&windowClass);
    return name;
}

inline const char16_t* recordingClass() {
    static const char16_t* name = testClass(u"win32test.Recording", &recordingProc);
    return name;
}

// A window of the recording class; a child when the style has WS_CHILD.
inline HWND createWindow(DWORD style, HWND parent, RECT rect, int id = 0, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, recordingClass(), u"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           nullptr, nullptr);
}

// The messages received, numbers only, optionally of one window.
inline std::vector<UINT> receivedMessages(HWND window = nullptr) {
    std::vector<UINT> numbers;
    for (const Received& r : received) {
        if (!window || r.window == window) numbers.push_back(r.message);
    }
    return numbers;
}

// Takes and dispatches every message the queue has now (WM_PAINT included).
inline int pumpMessages() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

inline HWND createMessageOnlyWindow() {
    return CreateWindowExW(0, recordingClass(), u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Removes every message of the calling thread's queue. WM_PAINT comes back
// until the window is validated, as on Windows.
inline void drainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_PAINT) ValidateRect(message.hwnd, nullptr);
    }
}

} // namespace win32test
