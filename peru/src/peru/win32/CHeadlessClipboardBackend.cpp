/*
 * Keeps a replaceable clipboard backend, created as a headless one on first request, and a list of
 * windows to notify when the clipboard changes. Each piece of state has its own mutex.
 * notifyClipboardChanged copies the listener list under the lock and then posts WM_CLIPBOARDUPDATE
 * to each window without holding it.
 */
#include "peru/win32/CHeadlessClipboardBackend.h"

#include <algorithm>
#include <mutex>

#include <win32/winuser.h>

#include "peru/createObject.h"
#include "peru/win32/oleDataObject.h"

namespace peru::win32 {

namespace {

std::mutex backendLock;
P<IClipboardBackend> currentBackend; // guarded by backendLock

std::mutex listenerLock;
std::vector<HWND> listenerWindows; // guarded by listenerLock

} // namespace

P<IClipboardBackend> getClipboardBackend() {
    std::lock_guard<std::mutex> guard(backendLock);
    if (!currentBackend) currentBackend = createObject<CHeadlessClipboardBackend>(__FILE__, __LINE__);
    return currentBackend;
}

// A null backend is accepted; the next getClipboardBackend then creates a fresh headless one.
void setClipboardBackend(const P<IClipboardBackend>& backend) {
    std::lock_guard<std::mutex> guard(backendLock);
    currentBackend = backend;
}

bool addClipboardFormatListener(HWND window) {
    // A null window, or one already registered, returns false and changes nothing.
    if (!window) return false;
    std::lock_guard<std::mutex> guard(listenerLock);
    if (std::find(listenerWindows.begin(), listenerWindows.end(), window) != listenerWindows.end()) return false;
    listenerWindows.push_back(window);
    return true;
}

bool removeClipboardFormatListener(HWND window) {
    std::lock_guard<std::mutex> guard(listenerLock);
    auto found = std::find(listenerWindows.begin(), listenerWindows.end(), window);
    if (found == listenerWindows.end()) return false;
    listenerWindows.erase(found);
    return true;
}

void notifyClipboardChanged() {
    // Posting to a copy lets listeners register or unregister meanwhile without blocking on the
    // lock.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        windows = listenerWindows;
    }
    for (HWND window : windows) PostMessageW(window, WM_CLIPBOARDUPDATE, 0, 0);
}

} // namespace peru::win32
