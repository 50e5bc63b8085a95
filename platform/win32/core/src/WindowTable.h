#pragma once
// The process-wide table of window classes and windows. A window handle is a
// table index with a generation, so a handle of a destroyed window never
// names a newer one: every lookup checks the generation.
//
// One lock guards every window, the tree and the top-level order. Window
// procedures are never called with it held: callers copy what they need
// (WindowInfo) or work through the *Locked members inside lock().

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <win32/Region.h>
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
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
};

// A copy of what a window's procedure needs, taken under the table lock.
struct WindowInfo {
    DWORD ownerThread = 0;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    bool messageOnly = false;
};

struct Window {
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
    // A child window's parent; null for top-level and message-only windows.
    HWND parent = nullptr;
    // A top-level window's owner.
    HWND owner = nullptr;
    bool messageOnly = false;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    std::vector<unsigned char> extraBytes;
    std::u16string text;
    // In the parent's client coordinates; screen coordinates for top-level windows.
    RECT rect{0, 0, 0, 0};
    // Z order, topmost first.
    std::vector<HWND> children;
    // Client coordinates.
    Region update;
    bool erasePending = false;
    bool internalPaint = false;
    bool hitTestTransparent = false;
};

class WindowTable {
public:
    static WindowTable& instance();

    ATOM registerClass(const WindowClass& windowClass);
    bool unregisterClass(LPCWSTR className);
    std::shared_ptr<const WindowClass> findClass(LPCWSTR className);

    // Makes a hidden window (WS_VISIBLE is applied later by ShowWindow).
    HWND create(std::shared_ptr<const WindowClass> windowClass, DWORD style, DWORD exStyle, HWND parent,
                HWND owner, bool messageOnly, HMENU menu, HINSTANCE instance, const RECT& rect);
    // Frees the handle; later lookups of it fail.
    void release(HWND window);
    std::optional<WindowInfo> lookup(HWND window);
    bool isValid(HWND window) { return lookup(window).has_value(); }
    // Marks the window as being destroyed; false when it already was.
    bool beginDestroy(HWND window);

    // ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX through SetLastError.
    std::optional<LONG_PTR> getLong(HWND window, int index);
    std::optional<LONG_PTR> setLong(HWND window, int index, LONG_PTR value);

    // Children first, then owned top-level windows.
    std::vector<HWND> childrenAndOwned(HWND window);
    std::vector<HWND> topLevelWindows();
    std::vector<HWND> windowsOfThread(DWORD threadId);
    // The window and all its descendants.
    std::vector<HWND> windowAndDescendants(HWND window);

    // Everything below needs lock() held.
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_lock); }
    Window* findLocked(HWND window);
    // findLocked that sets ERROR_INVALID_WINDOW_HANDLE when the window is gone.
    Window* findOrFailLocked(HWND window);
    HWND handleOfLocked(const Window& window) const;
    // Top-level windows in Z order, topmost first (message-only ones excluded).
    std::vector<HWND>& topLevelOrderLocked() { return m_topLevels; }
    // The siblings list the window is in: its parent's children or the top-level order.
    std::vector<HWND>* siblingsLocked(const Window& window);
    bool isChildWindow(const Window& window) const { return window.parent != nullptr; }
    HWND rootLocked(HWND window);
    // The client area inside the window rectangle (window coordinates).
    RECT clientRectLocked(const Window& window) const;
    // Where the window's and its client area's top-left corners lie on the screen.
    POINT screenOriginLocked(const Window& window);
    POINT clientScreenOriginLocked(const Window& window);
    // Visible itself and through every ancestor.
    bool isVisibleLocked(const Window& window);
    // Enabled itself and through every ancestor.
    bool isEnabledLocked(const Window& window);
    bool isDescendantLocked(HWND ancestor, HWND window);

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<WindowClass>> m_classes;  // guarded by m_lock
    ATOM m_nextAtom = 0xC000;                             // guarded by m_lock
    std::vector<Window> m_slots;                          // guarded by m_lock
    std::vector<size_t> m_freeSlots;                      // guarded by m_lock
    std::vector<HWND> m_topLevels;                        // guarded by m_lock
};

// The non-client border of a window with these styles, as AdjustWindowRectEx
// adds it: how far each edge of the window lies outside the client area.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);

} // namespace win32core
