// Window classes, window lifetime, window procedures and window longs.

#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include <unistd.h>

#include "ThreadQueue.h"
#include "WindowTable.h"

using win32core::ThreadQueue;
using win32core::WindowClass;
using win32core::WindowTable;

namespace {

std::u16string classNameText(LPCWSTR name) {
    std::u16string text;
    if (name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000) return text;
    while (*name) text.push_back(*name++);
    return text;
}

ATOM registerClass(UINT style, WNDPROC procedure, int extraBytes, HINSTANCE instance, HBRUSH background,
                   LPCWSTR name) {
    if (procedure == nullptr || name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000 ||
        *name == 0 || extraBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowClass windowClass;
    windowClass.name = classNameText(name);
    windowClass.style = style;
    windowClass.procedure = procedure;
    windowClass.windowExtraBytes = extraBytes;
    windowClass.instance = instance;
    windowClass.background = background;
    return WindowTable::instance().registerClass(windowClass);
}

LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto info = WindowTable::instance().lookup(window);
    if (!info || !info->procedure) return 0;
    return info->procedure(window, message, wParam, lParam);
}

} // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return registerClass(windowClass->style, windowClass->lpfnWndProc, windowClass->cbWndExtra,
                         windowClass->hInstance, windowClass->hbrBackground, windowClass->lpszClassName);
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return registerClass(windowClass->style, windowClass->lpfnWndProc, windowClass->cbWndExtra,
                         windowClass->hInstance, windowClass->hbrBackground, windowClass->lpszClassName);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    return WindowTable::instance().unregisterClass(className) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowTable& table = WindowTable::instance();
    auto windowClass = table.findClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (parent != nullptr && parent != HWND_MESSAGE && !table.isValid(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The window's messages will arrive through this thread's queue.
    ThreadQueue::current();
    HWND window = table.create(windowClass, style, exStyle, parent, menu, instance);
    if (!window) return nullptr;

    CREATESTRUCTW create{param, instance, menu, parent == HWND_MESSAGE ? nullptr : parent,
                         height, width, y, x, static_cast<LONG>(style), windowName,
                         className, exStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (!callProcedure(window, WM_NCCREATE, 0, createParam)) {
        callProcedure(window, WM_NCDESTROY, 0, 0);
        ThreadQueue::current()->forgetWindow(window);
        table.release(window);
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    if (callProcedure(window, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(window);
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    WindowTable& table = WindowTable::instance();
    auto info = table.lookup(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (info->ownerThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A procedure that destroys its window again while it is going is answered
    // with success and nothing more.
    if (!table.beginDestroy(window)) return TRUE;
    callProcedure(window, WM_DESTROY, 0, 0);
    for (HWND dependent : table.childrenAndOwned(window)) DestroyWindow(dependent);
    callProcedure(window, WM_NCDESTROY, 0, 0);
    ThreadQueue::current()->forgetWindow(window);
    table.release(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return WindowTable::instance().isValid(window) ? TRUE : FALSE; }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) return 0;
    return procedure(window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    return WindowTable::instance().getLong(window, index).value_or(0);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    // Cleared first, so that a previous value of 0 can be told from a failure.
    SetLastError(0);
    return WindowTable::instance().setLong(window, index, value).value_or(0);
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    auto info = WindowTable::instance().lookup(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = static_cast<DWORD>(getpid());
    return info->ownerThread;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto info = WindowTable::instance().lookup(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (info->ownerThread != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return info->procedure ? info->procedure(window, message, wParam, lParam) : 0;
}
