#pragma once
// The process-wide table of window classes and windows. A window handle is a
// table index with a generation, so a handle of a destroyed window never
// names a newer one: every lookup checks the generation.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <win32/winuser.h>

namespace win32core {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
};

// A copy of what a window's procedure needs, taken under the table lock.
struct WindowInfo {
    DWORD ownerThread = 0;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    bool messageOnly = false;
};

class WindowTable {
public:
    static WindowTable& instance();

    ATOM registerClass(const WindowClass& windowClass);
    bool unregisterClass(LPCWSTR className);
    std::shared_ptr<const WindowClass> findClass(LPCWSTR className);

    HWND create(std::shared_ptr<const WindowClass> windowClass, DWORD style, DWORD exStyle, HWND parent,
                HMENU menu, HINSTANCE instance);
    // Frees the handle; later lookups of it fail.
    void release(HWND window);
    std::optional<WindowInfo> lookup(HWND window);
    bool isValid(HWND window) { return lookup(window).has_value(); }
    // Marks the window as being destroyed; false when it already was.
    bool beginDestroy(HWND window);

    // ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX through SetLastError.
    std::optional<LONG_PTR> getLong(HWND window, int index);
    std::optional<LONG_PTR> setLong(HWND window, int index, LONG_PTR value);

    std::vector<HWND> childrenAndOwned(HWND window);
    std::vector<HWND> topLevelWindows();
    std::vector<HWND> windowsOfThread(DWORD threadId);

private:
    struct Slot {
        uint32_t generation = 0;
        bool alive = false;
        bool destroying = false;
        DWORD ownerThread = 0;
        std::shared_ptr<const WindowClass> windowClass;
        WNDPROC procedure = nullptr;
        LONG_PTR userData = 0;
        LONG_PTR id = 0;
        DWORD style = 0;
        DWORD exStyle = 0;
        HWND parent = nullptr;
        bool messageOnly = false;
        HINSTANCE instance = nullptr;
        std::vector<unsigned char> extraBytes;
    };

    Slot* slotOf(HWND window);
    HWND handleOf(size_t index) const;

    std::mutex m_lock;
    std::vector<std::shared_ptr<WindowClass>> m_classes;  // guarded by m_lock
    ATOM m_nextAtom = 0xC000;                             // guarded by m_lock
    std::vector<Slot> m_slots;                            // guarded by m_lock
    std::vector<size_t> m_freeSlots;                      // guarded by m_lock
};

} // namespace win32core
