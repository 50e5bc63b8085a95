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

inline const char16_t* recordingClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &recordingProc;
        windowClass.lpszClassName = u"win32test.Recording";
        windowClass.cbWndExtra = 16;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return u"win32test.Recording";
}

inline HWND createMessageOnlyWindow() {
    return CreateWindowExW(0, recordingClass(), u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Removes every message of the calling thread's queue.
inline void drainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

} // namespace win32test
