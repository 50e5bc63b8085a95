// The screen model: monitors, work areas, DPI and the system metrics of a
// Windows 10 desktop at 96 dots per inch.

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// A monitor handle is this tag ORed with the monitor's index plus one in the low 16 bits, so no
// handle is null. indexOf reverses the encoding.
constexpr uintptr_t MONITOR_TAG = 0x3D000000;

// Process-wide monitor list. Index 0 is treated as the primary monitor and is the one the metric,
// work-area and DPI functions read through front().
struct Screen {
    std::mutex lock;
    // guarded by lock; never empty
    std::vector<win32core::Monitor> monitors{win32core::Monitor{{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96}};
};

Screen& screen() {
    static Screen* instance = new Screen;
    return *instance;
}

// Returns a copy taken under the lock, so callers use a consistent list without holding the lock.
std::vector<win32core::Monitor> monitors() {
    Screen& model = screen();
    std::lock_guard<std::mutex> guard(model.lock);
    return model.monitors;
}

HMONITOR handleOf(size_t index) { return reinterpret_cast<HMONITOR>(MONITOR_TAG | (index + 1)); }

// Accepts only values whose upper bits equal MONITOR_TAG and whose low 16 bits are nonzero, then
// bounds-checks the decoded index. For example, the tag ORed with 3 gives index 2, which is valid
// only when count is at least 3.
bool indexOf(HMONITOR monitor, size_t count, size_t& index) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(monitor);
    if ((value & ~uintptr_t{0xFFFF}) != MONITOR_TAG || (value & 0xFFFF) == 0) return false;
    index = (value & 0xFFFF) - 1;
    return index < count;
}

// Bounding box of all monitors: {0,0,1024,768} and {1024,0,2048,768} give {0,0,2048,768}.
RECT virtualScreen(const std::vector<win32core::Monitor>& all) {
    RECT box = all.front().bounds;
    for (const win32core::Monitor& monitor : all) UnionRect(&box, &box, &monitor.bounds);
    return box;
}

// Squared distance to the nearest pixel of a rectangle whose right and bottom edges are exclusive,
// hence the +1. A point inside gives 0, and (1030,100) against {0,0,1024,768} gives dx 7, dy 0,
// distance 49.
long long distanceSquared(const RECT& rect, POINT point) {
    const long long dx = point.x < rect.left ? rect.left - point.x : point.x >= rect.right ? point.x - rect.right + 1 : 0;
    const long long dy = point.y < rect.top ? rect.top - point.y : point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

// Answers when no monitor contains the point. MONITOR_DEFAULTTOPRIMARY gives the primary,
// MONITOR_DEFAULTTONEAREST gives the closest monitor, and any other flag gives null. Ties keep the
// lower index because the comparison is strict.
HMONITOR fallback(const std::vector<win32core::Monitor>& all, POINT point, DWORD flags) {
    if (flags == MONITOR_DEFAULTTOPRIMARY) return handleOf(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    size_t nearest = 0;
    long long best = LLONG_MAX;
    for (size_t i = 0; i < all.size(); ++i) {
        const long long distance = distanceSquared(all[i].bounds, point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return handleOf(nearest);
}

// Metrics that do not depend on the monitor list. A return of -1 marks an index not handled here;
// it cannot clash with a real answer because every listed value is zero or more.
int fixedMetric(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION:
    case SM_CYSMCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
    case SM_CXPADDEDBORDER: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION: return 0;
    default: return -1;
    }
}

} // namespace

namespace win32core {

// An empty list is ignored, which keeps the list non-empty for every front() call in this file.
void setScreenModel(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) return;
    Screen& model = screen();
    std::lock_guard<std::mutex> guard(model.lock);
    model.monitors = monitors;
}

std::vector<Monitor> getScreenModel() { return monitors(); }

} // namespace win32core

// Fixed metrics are answered before the lock is taken. The rest are derived from one copy of the
// monitor list, and unknown indexes are logged and give 0.
int GetSystemMetrics(int index) {
    const int fixed = fixedMetric(index);
    if (fixed >= 0) return fixed;
    const std::vector<win32core::Monitor> all = monitors();
    const win32core::Monitor& primary = all.front();
    const RECT box = virtualScreen(all);
    switch (index) {
    case SM_CXSCREEN: return primary.bounds.right - primary.bounds.left;
    case SM_CYSCREEN: return primary.bounds.bottom - primary.bounds.top;
    case SM_CXFULLSCREEN: return primary.workArea.right - primary.workArea.left;
    // Work-area height less the caption height: the default 768-pixel work area gives 768 - 23 =
    // 745.
    case SM_CYFULLSCREEN: return primary.workArea.bottom - primary.workArea.top - fixedMetric(SM_CYCAPTION);
    // Work-area size plus 16, so the default 1024-wide work area gives 1040.
    case SM_CXMAXIMIZED: return primary.workArea.right - primary.workArea.left + 16;
    case SM_CYMAXIMIZED: return primary.workArea.bottom - primary.workArea.top + 16;
    case SM_CXMAXTRACK: return box.right - box.left + 12;
    case SM_CYMAXTRACK: return box.bottom - box.top + 12;
    case SM_XVIRTUALSCREEN: return box.left;
    case SM_YVIRTUALSCREEN: return box.top;
    case SM_CXVIRTUALSCREEN: return box.right - box.left;
    case SM_CYVIRTUALSCREEN: return box.bottom - box.top;
    case SM_CMONITORS: return static_cast<int>(all.size());
    default: {
        char name[48];
        std::snprintf(name, sizeof name, "GetSystemMetrics(%d)", index);
        win32core::logNotImplemented(name);
        return 0;
    }
    }
}

// Only SPI_GETWORKAREA is handled. It writes the primary monitor's work area through pvParam as a
// RECT and ignores the other two parameters.
BOOL SystemParametersInfoW(UINT action, UINT, LPVOID pvParam, UINT) {
    if (action != SPI_GETWORKAREA) {
        char name[48];
        std::snprintf(name, sizeof name, "SystemParametersInfoW(0x%X)", action);
        win32core::logNotImplemented(name);
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(pvParam) = monitors().front().workArea;
    return TRUE;
}

// The first monitor whose bounds contain the point wins, so overlapping monitors resolve to the
// lower index. Otherwise the flags decide through fallback, given the point itself.
HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const std::vector<win32core::Monitor> all = monitors();
    for (size_t i = 0; i < all.size(); ++i) {
        if (PtInRect(&all[i].bounds, point)) return handleOf(i);
    }
    return fallback(all, point, flags);
}

// Picks the monitor with the largest overlap. For {1000,0,1100,100} against {0,0,1024,768} and
// {1024,0,2048,768}, the areas are 2400 and 7600, so the second wins. Equal areas keep the earlier
// monitor, and with no overlap the rectangle's centre goes to fallback.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::vector<win32core::Monitor> all = monitors();
    long long bestArea = 0;
    HMONITOR best = nullptr;
    for (size_t i = 0; i < all.size(); ++i) {
        RECT common;
        if (!IntersectRect(&common, rect, &all[i].bounds)) continue;
        const long long area = static_cast<long long>(common.right - common.left) * (common.bottom - common.top);
        if (area > bestArea) {
            bestArea = area;
            best = handleOf(i);
        }
    }
    if (best) return best;
    return fallback(all, POINT{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2}, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT rect;
    // When the window rectangle cannot be read, every flag except MONITOR_DEFAULTTONULL yields the
    // primary, including MONITOR_DEFAULTTONEAREST.
    if (!GetWindowRect(window, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : handleOf(0);
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    const std::vector<win32core::Monitor> all = monitors();
    size_t index = 0;
    if (!indexOf(monitor, all.size(), index)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = all[index].bounds;
    info->rcWork = all[index].workArea;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    // The extended form also gets a device name numbered from 1. The buffer is zero-filled first
    // so the name stays terminated, and each char is widened to char16_t.
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        auto* extended = reinterpret_cast<MONITORINFOEXW*>(info);
        const std::string name = "\\\\.\\DISPLAY" + std::to_string(index + 1);
        std::fill(std::begin(extended->szDevice), std::end(extended->szDevice), u'\0');
        std::copy(name.begin(), name.end(), extended->szDevice);
    }
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dc) win32core::logNotImplemented("EnumDisplayMonitors with a device context");
    const std::vector<win32core::Monitor> all = monitors();
    for (size_t i = 0; i < all.size(); ++i) {
        RECT area = all[i].bounds;
        // With a clip, the callback sees only the overlap, and monitors outside the clip are
        // skipped. A false return stops the walk, but the call still returns TRUE.
        if (clip && !IntersectRect(&area, clip, &all[i].bounds)) continue;
        if (!callback(handleOf(i), nullptr, &area, data)) break;
    }
    return TRUE;
}

UINT GetDpiForWindow(HWND window) {
    const std::vector<win32core::Monitor> all = monitors();
    size_t index = 0;
    if (!indexOf(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), all.size(), index)) return all.front().dpi;
    return all[index].dpi;
}

UINT GetDpiForSystem() { return monitors().front().dpi; }
